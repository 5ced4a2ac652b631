#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput;
// libFuzzer calls it in the fuzz build, replay_main.cpp in the test build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A folder of this process for the files a target reads, made on first use
// and removed at exit. The per-user and common data folders point into it,
// so no target reads or writes the machine's own settings or secrets.
const std::string& FuzzFolder();

// Writes the bytes as FuzzFolder()/name, replacing it; the path, or an empty
// text when the write failed.
std::string WriteFuzzFile(const std::string& name, const void* data, size_t size);

// Takes an input apart from the front: a selector byte, then the rest.
class CFuzzInput {
public:
    CFuzzInput(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}

    // The next byte, or 0 when none is left.
    uint8_t Byte() { return data_ < end_ ? *data_++ : 0; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return static_cast<size_t>(end_ - data_); }
    std::vector<uint8_t> Rest() const { return std::vector<uint8_t>(data_, end_); }

private:
    const uint8_t* data_;
    const uint8_t* end_;
};

// Stops the run with a message when a property every input must keep is
// broken (a fuzz finding, like a sanitizer report).
void FuzzCheck(bool condition, const char* what);
