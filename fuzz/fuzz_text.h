// What the fuzz targets share: reading a record from the fuzzer's bytes and
// checking that what a record writes reads back to the same text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qrv2::fuzz {

// The bytes as a file open for reading, read where they lie (a memory file
// opened for reading leaves them untouched); null when it cannot be opened.
inline std::FILE* open_bytes(const void* bytes, std::size_t size)
{
    // fmemopen wants a buffer even for no bytes.
    static const char none = 0;
    return fmemopen(const_cast<void*>(size ? bytes : &none), size, "r");
}

// The text that save (record, file) writes; by default the record's own save.
template <class Record, class Save>
std::string written(const Record& record, Save save)
{
    char* data = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    if (!file || !save(record, file)) std::abort();
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}
template <class Record>
std::string written(const Record& record)
{
    return written(record, [](const Record& r, std::FILE* file) { return r.save(file); });
}

// Ends the run, as a finding, when ok is false.
inline void check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Loads the text into a fresh record with load (record, file), by default the
// record's own load, and aborts unless it loads and saved(record) gives the
// expected text.
template <class Record, class Saved, class Load>
void check_reads_back(const std::string& text, const std::string& expected, Saved saved, Load load)
{
    std::FILE* file = open_bytes(text.data(), text.size());
    if (!file) return;
    Record record;
    bool loaded = load(record, file);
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

template <class Record, class Saved>
void check_reads_back(const std::string& text, const std::string& expected, Saved saved)
{
    check_reads_back<Record>(text, expected, saved,
                             [](Record& r, std::FILE* file) { return r.load(file); });
}

}  // namespace qrv2::fuzz
