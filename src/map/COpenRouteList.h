#pragma once
// The route search's open list: nodes (by index) in the order the search takes them. A node
// enters before the first node whose f is at least its own, so among equal f the newest comes
// first; a node whose f goes down keeps its place. The list is a tree in that order, each part
// knowing the largest f below it, so that taking the first node, finding where a node enters and
// lowering a node's f each cost the tree's depth rather than the list's length.
#include <cstdint>
#include <vector>

class COpenRouteList {
 public:
  bool IsEmpty() const { return m_root < 0; }
  // Takes the first node out; the list must not be empty.
  int TakeFirst();
  // Puts node (any index not in the list) before the first node whose f is at least f.
  void Insert(int node, int f);
  // The node's f went down to f; it keeps its place.
  void Lower(int node, int f);
  bool Contains(int node) const;

 private:
  struct Link {
    int left = -1;
    int right = -1;
    int parent = -1;
    std::uint32_t priority = 0;  // a parent's is never below its children's
    int f = 0;
    int maxF = 0;  // the largest f of the node and everything below it
    bool inList = false;
  };

  int FirstAtLeast(int f) const;
  void Refresh(int node);
  void RefreshUp(int node);
  void RotateUp(int node);
  std::uint32_t NextPriority();

  std::vector<Link> m_links;  // by node index
  int m_root = -1;
  std::uint32_t m_random = 0x9E3779B9u;
};
