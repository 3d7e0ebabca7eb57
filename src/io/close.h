// The CLOSE statement: disconnects a unit and leaves its file in place.
#pragma once

void st_close();
