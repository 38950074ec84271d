/*
 * Keeps a binary tree whose left-to-right order is the list's order, with pseudo-random priorities
 * that tend to keep it shallow. Insert finds the place through FirstAtLeast, hangs the node there
 * as a leaf and rotates it up while its parent's priority is lower; TakeFirst cuts out the
 * leftmost node. The largest f kept in each node steers the search, so a change of f or of a link
 * has to be followed by a refresh from that place upwards.
 */
#include "map/COpenRouteList.h"

#include <algorithm>

std::uint32_t COpenRouteList::NextPriority() {
  // Fixed-seed xorshift: the tree's shape, like the search, is the same on every run.
  m_random ^= m_random << 13;
  m_random ^= m_random >> 17;
  m_random ^= m_random << 5;
  return m_random;
}

bool COpenRouteList::Contains(int node) const {
  return node >= 0 && static_cast<size_t>(node) < m_links.size() && m_links[static_cast<size_t>(node)].inList;
}

// Reads the children's maxF as they stand, so they must be right already: refresh from the bottom
// up.
void COpenRouteList::Refresh(int node) {
  Link& link = m_links[static_cast<size_t>(node)];
  link.maxF = link.f;
  if (link.left >= 0) link.maxF = std::max(link.maxF, m_links[static_cast<size_t>(link.left)].maxF);
  if (link.right >= 0) link.maxF = std::max(link.maxF, m_links[static_cast<size_t>(link.right)].maxF);
}

void COpenRouteList::RefreshUp(int node) {
  for (; node >= 0; node = m_links[static_cast<size_t>(node)].parent) Refresh(node);
}

// The f values need not be sorted, since Lower leaves a node in its place. With f in the order 5,
// 4, 3, 7, a search for 6 gives the node with 7. Going left happens only when a match is known to
// be there, so -1 comes only after a last step to the right.
int COpenRouteList::FirstAtLeast(int f) const {
  int node = m_root;
  while (node >= 0) {
    const Link& link = m_links[static_cast<size_t>(node)];
    if (link.left >= 0 && m_links[static_cast<size_t>(link.left)].maxF >= f) {
      node = link.left;
    } else if (link.f >= f) {
      return node;
    } else {
      node = link.right;
    }
  }
  return -1;
}

// Turns the edge between node and its parent round, keeping the order.
void COpenRouteList::RotateUp(int node) {
  Link& n = m_links[static_cast<size_t>(node)];
  const int up = n.parent;
  Link& p = m_links[static_cast<size_t>(up)];
  const int grand = p.parent;
  if (p.left == node) {
    p.left = n.right;
    if (n.right >= 0) m_links[static_cast<size_t>(n.right)].parent = up;
    n.right = up;
  } else {
    p.right = n.left;
    if (n.left >= 0) m_links[static_cast<size_t>(n.left)].parent = up;
    n.left = up;
  }
  p.parent = node;
  n.parent = grand;
  if (grand < 0) {
    m_root = node;
  } else {
    Link& g = m_links[static_cast<size_t>(grand)];
    (g.left == up ? g.left : g.right) = node;
  }
  // The former parent now hangs below node, so it is refreshed first. Nodes further up keep their
  // maxF, as the same nodes lie below them.
  Refresh(up);
  Refresh(node);
}

void COpenRouteList::Insert(int node, int f) {
  if (static_cast<size_t>(node) >= m_links.size()) m_links.resize(static_cast<size_t>(node) + 1);
  m_links[static_cast<size_t>(node)] = Link{-1, -1, -1, NextPriority(), f, f, true};
  if (m_root < 0) {
    m_root = node;
    return;
  }
  // The new node becomes the one just before `at` (or the last): the left child of `at`, or
  // the right child of the last node before it.
  const int at = FirstAtLeast(f);
  int parent = at < 0 ? m_root : at;
  bool asLeft = at >= 0;
  if (at >= 0 && m_links[static_cast<size_t>(at)].left >= 0) {
    parent = m_links[static_cast<size_t>(at)].left;
    asLeft = false;
  }
  if (!asLeft) {
    while (m_links[static_cast<size_t>(parent)].right >= 0) parent = m_links[static_cast<size_t>(parent)].right;
  }
  Link& p = m_links[static_cast<size_t>(parent)];
  (asLeft ? p.left : p.right) = node;
  m_links[static_cast<size_t>(node)].parent = parent;
  // Done before the rotations, which refresh only the two nodes they turn.
  RefreshUp(parent);
  while (m_links[static_cast<size_t>(node)].parent >= 0 &&
         m_links[static_cast<size_t>(m_links[static_cast<size_t>(node)].parent)].priority <
             m_links[static_cast<size_t>(node)].priority) {
    RotateUp(node);
  }
}

int COpenRouteList::TakeFirst() {
  int node = m_root;
  while (m_links[static_cast<size_t>(node)].left >= 0) node = m_links[static_cast<size_t>(node)].left;
  Link& first = m_links[static_cast<size_t>(node)];
  // The first node has no left child: its right part takes its place.
  const int up = first.parent;
  if (first.right >= 0) m_links[static_cast<size_t>(first.right)].parent = up;
  if (up < 0) {
    m_root = first.right;
  } else {
    m_links[static_cast<size_t>(up)].left = first.right;
    RefreshUp(up);
  }
  // Clears inList as well, so Contains turns false and the node may be inserted again.
  first = Link{};
  return node;
}

void COpenRouteList::Lower(int node, int f) {
  m_links[static_cast<size_t>(node)].f = f;
  RefreshUp(node);
}
