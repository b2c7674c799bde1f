#pragma once
// Graphshow's own resources (graphshow.rc), compiled into the program.

namespace graphshow {

// Makes them findable by number; safe to call more than once.
void RegisterResources();

} // namespace graphshow
