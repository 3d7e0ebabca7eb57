// Shared records of the formatted-record layer: the statement parameter block, the
// statement state, the settings, units and their streams, and the failure codes.
#pragma once

#include <cstddef>
#include <cstdint>

using file_offset = std::int64_t;

// Item types passed by the transfer operations.
enum bt { BT_NULL = 0, BT_INTEGER = 1, BT_LOGICAL = 2, BT_CHARACTER = 3, BT_REAL = 4, BT_COMPLEX = 5 };

// Failure codes; each has a fixed text (translate_error).
enum error_codes {
  ERROR_FIRST = -3,
  ERROR_EOR = -2,
  ERROR_END = -1,
  ERROR_OK = 0,
  ERROR_OS = 1,
  ERROR_OPTION_CONFLICT = 2,
  ERROR_BAD_OPTION = 3,
  ERROR_MISSING_OPTION = 4,
  ERROR_ALREADY_OPEN = 5,
  ERROR_BAD_UNIT = 6,
  ERROR_FORMAT = 7,
  ERROR_BAD_ACTION = 8,
  ERROR_ENDFILE = 9,
  ERROR_BAD_US = 10,
  ERROR_READ_VALUE = 11,
  ERROR_READ_OVERFLOW = 12,
  ERROR_LAST = 13
};

// Outcome of a statement, kept after it ends for the caller's branch test.
enum library_return { LIBRARY_OK = 0, LIBRARY_ERROR = 1, LIBRARY_END = 2, LIBRARY_EOR = 3 };

// Result of a stream operation ("try" is a C++ keyword).
enum try_result { SUCCESS = 1, FAILURE = 2 };

enum unit_mode { READING = 0, WRITING = 1 };
enum unit_access { ACCESS_SEQUENTIAL = 0, ACCESS_DIRECT = 1 };
enum unit_action { ACTION_READ = 0, ACTION_WRITE = 1, ACTION_READWRITE = 2 };
enum unit_blank { BLANK_NULL = 0, BLANK_ZERO = 1 };
enum unit_delim { DELIM_NONE = 0, DELIM_APOSTROPHE = 1, DELIM_QUOTE = 2 };
enum unit_form { FORM_FORMATTED = 0, FORM_UNFORMATTED = 1 };
enum unit_position { POSITION_ASIS = 0, POSITION_REWIND = 1, POSITION_APPEND = 2 };
enum unit_status { STATUS_UNKNOWN = 0, STATUS_OLD = 1, STATUS_NEW = 2, STATUS_SCRATCH = 3, STATUS_REPLACE = 4 };
enum unit_pad { PAD_YES = 0, PAD_NO = 1 };
enum unit_sign { SIGN_S = 0, SIGN_SS = 1, SIGN_SP = 2 };
enum unit_endfile { NO_ENDFILE = 0, AT_ENDFILE = 1, AFTER_ENDFILE = 2 };

// A byte stream: the table of its operations, then its windows, which hand out bytes
// without a call: for a stream being read, the bytes its buffer holds from the current
// position; for one being written, the room left in its current run. At most one is
// open. Taking bytes or room moves its next, and the stream's own bookkeeping catches
// up before any of its operations runs. A stream without a buffer of its own (a test's
// shim) leaves both empty, so every request goes through its table.
struct stream {
  char *(*alloc_w_at)(stream *s, int *length, file_offset where);
  char *(*alloc_r_at)(stream *s, int *length, file_offset where);
  try_result (*sfree)(stream *s);
  try_result (*close)(stream *s);
  try_result (*seek)(stream *s, file_offset offset) = nullptr;
  try_result (*truncate)(stream *s) = nullptr;
  const char *bytes_next = nullptr;  // the read window
  const char *bytes_end = nullptr;
  char *room_next = nullptr;  // the write window
  char *room_end = nullptr;
  // Set while the end of a burst of writes has nothing to do for room taken from the
  // window, so the layer need not ask the table (sfree) at every record end.
  bool quiet_burst_end = false;
};

inline constexpr int BUFFER_SIZE = 8192;

// Told of the bytes a reading descriptor stream has handed out, before its buffer is
// refilled over them: a reader that follows positions in the file (the checker) sees every
// byte once, as the layer received it, without a call per card.
struct refill_watch {
  void (*before_refill)(refill_watch *self, const char *bytes, int n, file_offset at);
};

// A stream on an operating-system file descriptor.
struct unix_stream {
  stream st;
  int fd;
  file_offset buffer_offset;    // position that buffer[0] stands for
  file_offset physical_offset;  // where the operating system's position is
  file_offset logical_offset;   // next byte to be written or handed out
  file_offset dirty_offset;     // first buffered byte not yet written
  file_offset file_length;      // -1 when not a regular file
  char *buffer;
  int len;
  int active;
  int prot;
  int ndirty;
  unsigned unbuffered : 1;
  unsigned mmaped : 1;
  // Read side, text-mode input: a carriage return that ended a block waits
  // for the next block to tell whether a line feed follows it.
  unsigned pending_cr : 1;
  unsigned data_ended : 1;  // a byte 26 or the end of the file has been met
  // A file whose lines end in CR alone, read so: each CR that no LF follows is handed out
  // as an LF; one that ended the last block may have its LF at the next one's start.
  unsigned cr_ends_lines : 1;
  unsigned cr_ended_block : 1;
  // Where the open window's next stood when the offsets above were last brought up to
  // date with it.
  const char *window_synced;
  refill_watch *watch;  // none but for a reader that follows positions
  char small_buffer[BUFFER_SIZE];
};

struct unit_flags {
  unit_access access;
  unit_action action;
  unit_blank blank;
  unit_delim delim;
  unit_form form;
  unit_position position;
  unit_status status;
  unit_pad pad;
};

// One connected unit.
struct unit_record {
  int unit_number;
  stream *s;
  unit_flags flags;
  file_offset recl;
  file_offset bytes_left;
  int current_record;
  file_offset last_record;
  unit_mode mode;
  unit_endfile endfile;
  int read_bad;
};

// Parameters of the statement in progress; cleared when it ends, but for its outcome.
struct st_parameter {
  int unit;
  int err, end, eor;
  int list_format;
  const char *format;
  int format_len;
  const char *file;
  int file_len;
  const char *status;
  int status_len;
  const char *pad;  // a READ's PAD= mode, "yes" or "no"; none for the unit's (yes)
  int pad_len;
  int *iostat;
  enum library_return library_return;
};

// State of the statement in progress.
struct global_t {
  unit_mode mode;
  int item_count;
  int first_item;
  int reversion_flag;
  unit_blank blank_status;
  unit_pad pad_status;  // no: a field that a line feed cuts short ends the statement
  unit_sign sign_status;
  int scale_factor;
  int seen_dollar;
  int in_library;
  file_offset max_offset;
};

// Fixed settings; nothing configures them.
struct options_t {
  int stdin_unit;
  int stdout_unit;
  int stderr_unit;
  int optional_plus;
  int locus;
  int separator_len;
  const char *separator;
  int use_stderr;
  int all_unbuffered;
  int default_recl;
};

extern st_parameter ioparm;
extern global_t g;
extern options_t options;

// Locus of the statement in progress: set by the caller, cleared at statement end.
extern int line;
extern const char *filename;
