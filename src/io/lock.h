// The frame around every statement: one statement at a time, a clean parameter block after it.
#pragma once

void library_start();
void library_end();
