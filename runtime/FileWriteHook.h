#pragma once
// Test seam of rt::File: when set, called with the file before each write of its data
// (writeAt, resize) in this process, so that a test can stop or kill a copy at any
// write the program makes. Unset it costs one test of a pointer.
namespace rt {

class File;

inline void (*OnFileWrite)(const File&) = nullptr;

} // namespace rt
