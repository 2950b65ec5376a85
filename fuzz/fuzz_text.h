// What the fuzz targets share: reading a record from the fuzzer's bytes and
// checking that what a record writes reads back to the same text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qrv2::fuzz {

// The bytes as a file open for reading; null when it cannot be opened.
inline std::FILE* open_bytes(std::string& bytes)
{
    // fmemopen wants a buffer even for no bytes.
    bytes.push_back('\0');
    return fmemopen(&bytes[0], bytes.size() - 1, "r");
}

// The text that the record's save writes.
template <class Record>
std::string written(const Record& record)
{
    char* data = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    if (!file || !record.save(file)) std::abort();
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// Loads the text into a fresh record and aborts unless it loads and
// saved(record) gives the expected text.
template <class Record, class Saved>
void check_reads_back(std::string text, const std::string& expected, Saved saved)
{
    std::FILE* file = open_bytes(text);
    if (!file) return;
    Record record;
    bool loaded = record.load(file);
    std::fclose(file);
    if (!loaded) {
        std::fprintf(stderr, "the written text does not load again\n");
        std::abort();
    }
    if (saved(record) != expected) {
        std::fprintf(stderr, "the written text reads back different\n");
        std::abort();
    }
}

}  // namespace qrv2::fuzz
