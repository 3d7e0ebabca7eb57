// Edit formats: the lexer and parser that turn a statement's format text into a tree of
// nodes (format_nodes.h), and the report of a malformed format.
#pragma once

#include "io/format_nodes.h"

// Parses ioparm.format into the node store: answers the tree, or none after reporting a
// malformed format through format_error.
fnode *parse_format();
// Where the last parse's cursor ended: the caret of a later error in its statements.
const char *format_parse_end();
// The statement's format is a text parsed before, whose parse ended there: a format
// error without a node places its caret as that parse would have.
void resume_format(const char *parse_end);
// Reports a format failure with an excerpt of the statement's format text and a caret
// under the node, or where the parse ended.
void format_error(const fnode *node, const char *message);
