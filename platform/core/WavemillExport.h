#pragma once

// The shared libraries are built with hidden symbols; the classes and functions
// of their public interface carry this mark so host programs can link them.
// Internal helpers stay unmarked (and inside a detail namespace).
#define WAVEMILL_EXPORT __attribute__((visibility("default")))
