#include "assets/generator/Resources.h"

#include <cstring>

namespace dmres {

// Written by the generator.
extern const Resource kResources[];
extern const std::size_t kResourceCount;

const Resource* FindResource(const char* type, int id) {
  if (!type) return nullptr;
  for (std::size_t i = 0; i < kResourceCount; ++i) {
    if (kResources[i].id == id && std::strcmp(kResources[i].type, type) == 0) return &kResources[i];
  }
  return nullptr;
}

const Resource* AllResources(std::size_t* count) {
  if (count) *count = kResourceCount;
  return kResources;
}

}  // namespace dmres
