// The node store and the steps of a walk through a tree: a node is handed out as often
// as its repeat count says, a group walks its list that often.
#include "io/format_nodes.h"

#include <cstring>

#include "runtime/error.h"

format_store fnode_store;

// A node allocated beyond the fixed table, kept on a list until it is released.
struct extra_node {
  fnode node;
  extra_node *next_extra;
};

fnode *new_fnode() {
  fnode *f;
  if (fnode_store.avail < FARRAY_SIZE) {
    f = &fnode_store.array[fnode_store.avail++];
    *f = fnode{};
  } else {
    auto *extra = static_cast<extra_node *>(get_mem(sizeof(extra_node)));
    extra->next_extra = fnode_store.extra;
    fnode_store.extra = extra;
    f = &extra->node;
  }
  return f;
}

void release_statement_nodes() {
  while (fnode_store.extra != nullptr) {
    extra_node *next = fnode_store.extra->next_extra;
    free_mem(fnode_store.extra);
    fnode_store.extra = next;
  }
  // Only the nodes handed out can be dirty; the rest of the table is still clear.
  const int first = fnode_store.kept;
  if (fnode_store.avail > first)
    std::memset(static_cast<void *>(fnode_store.array + first), 0,
                sizeof(fnode) * static_cast<std::size_t>(fnode_store.avail - first));
  fnode_store.avail = first;
}

fnode *next_format0(fnode *f) {
  if (f == nullptr) return nullptr;
  if (f->format != FMT_LPAREN) {
    if (++f->count <= f->repeat) return f;
    f->count = 0;
    return nullptr;
  }
  for (; f->count < f->repeat; ++f->count) {
    if (f->current == nullptr) f->current = f->u.child;
    for (; f->current != nullptr; f->current = f->current->next)
      if (fnode *r = next_format0(f->current); r != nullptr) return r;
  }
  f->count = 0;
  return nullptr;
}

fnode *find_last_group(const fnode *tree) {
  fnode *group = nullptr;
  for (fnode *p = tree->u.child; p != nullptr; p = p->next)
    if (p->format == FMT_LPAREN) group = p;
  return group;
}
