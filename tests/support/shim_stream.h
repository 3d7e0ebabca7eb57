// A test's own stream around another: every operation goes on to the stream inside, and
// the shim has no buffer and so no window, so that every request reaches its table,
// where a test may count it or make it fail.
#pragma once

#include "io/io.h"

struct ShimStream {
  stream st{};
  stream *inner;

  explicit ShimStream(stream *inside) : inner(inside) {
    st.alloc_w_at = [](stream *s, int *length, file_offset where) {
      stream *in = of(s)->inner;
      return in->alloc_w_at(in, length, where);
    };
    st.alloc_r_at = [](stream *s, int *length, file_offset where) {
      stream *in = of(s)->inner;
      return in->alloc_r_at(in, length, where);
    };
    st.sfree = [](stream *s) {
      stream *in = of(s)->inner;
      return in->sfree(in);
    };
    st.close = [](stream *s) {
      stream *in = of(s)->inner;
      return in->close(in);
    };
  }

  static ShimStream *of(stream *s) { return reinterpret_cast<ShimStream *>(s); }
};
