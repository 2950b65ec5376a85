// The one owner type of open C files: whatever holds a file of its own holds
// it in a FilePtr, so that no early return leaves it open.
#pragma once

#include <cstdio>
#include <memory>

namespace qrv2 {

// Closes an owned file.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An owned open file (null: none); closed when the owner goes or resets it.
// Hand it to a closer that must see the result of fclose with release().
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

}  // namespace qrv2
