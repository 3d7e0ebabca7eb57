// The way to make a track file of a file of another kind, as users of the host the program
// runs on make one: commands on a POSIX system, Notepad, 7-Zip and PowerShell on Windows.
// Each host has a file of its own; each remedy ends a finding's message.
#pragma once

#include <cstddef>

#include "reading/file_kind.h"

// A compressed archive: the program that decompresses it, as the message names it.
struct packed_kind {
  const char *magic;
  int length;
  const char *name;        // with its article: "a gzip"
  const char *decompress;  // the command that writes the track file it holds
  const char *windows;     // what a Windows user has to open it
};

// Each writes its text into out, at most room bytes with the terminator.
void compressed_remedy(char *out, std::size_t room, const packed_kind &kind, const track_reader &reader,
                       const char *file);
void utf16_remedy(char *out, std::size_t room, bool little, bool marked, const char *file);
void utf8_mark_remedy(char *out, std::size_t room, const char *file);
void cr_line_ends_remedy(char *out, std::size_t room, const char *file);
// Lines of another kind before a layout's first line (line first): deleted.
void lines_before_remedy(char *out, std::size_t room, const track_reader &reader, const char *file, int first);
