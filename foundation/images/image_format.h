#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/images/brix_image.h"
#include "foundation/storage/coding.h"
#include "foundation/text/brix_string.h"

// Reading and writing CBrixImage as BMP, PNG, JPEG and icon/cursor data.
// Every load and save reports one of the result codes below; nothing throws
// and nothing reads outside the data it is given.

// Result codes of the load and save operations.
constexpr int32_t kImageResultOk = 0;
// An invalid image to save, or (PNG) data that is not PNG.
constexpr int32_t kImageResultInvalid = 1;
// An unsupported variant (BMP bit depth, icon with more than one image), or
// a file that cannot be created.
constexpr int32_t kImageResultUnsupported = 2;
// Data shorter than the icon directory says, or a failed write.
constexpr int32_t kImageResultShort = 3;
// No data, a file that does not exist, or a size an icon cannot hold.
constexpr int32_t kImageResultNoData = 4;
// Any other failure: decoding or reading failed, not supported.
constexpr int32_t kImageResultFailed = 5;

// The kinds of image data.
constexpr int32_t kImageKindBMP = 0;
constexpr int32_t kImageKindPNG = 1;
constexpr int32_t kImageKindJPEG = 2;
constexpr int32_t kImageKindIcon = 3;

class CBrixImageFormat {
public:
    explicit CBrixImageFormat(int32_t kind) : kind_(kind) {}
    CBrixImageFormat(const CBrixImageFormat&) = delete;
    CBrixImageFormat& operator=(const CBrixImageFormat&) = delete;
    virtual ~CBrixImageFormat() = default;

    // Reads the whole file and decodes it (LoadFromMemory): 4 when the file
    // does not exist; 5 when it cannot be opened, is empty or cannot be read
    // whole; otherwise the decoder's result.
    virtual int32_t LoadFile(const CBrixString& path, CBrixImage& image);
    // Decodes data into image. The base supports nothing (result 5).
    virtual int32_t LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image);
    // Writes image as a new file. The base supports nothing (result 5).
    virtual int32_t SaveFile(const CBrixString& path, const CBrixImage& image);
    // True when data holds this format's signature. The base: false.
    virtual bool TestSignature(const uint8_t* data, size_t length);
    // True when the file exists and its first bytes pass TestSignature. The
    // base: false.
    virtual bool TestFile(const CBrixString& path);

    int32_t GetKind() const { return kind_; }
    const CBrixString& GetPath() const { return path_; }

protected:
    // TestFile of a format whose signature lies in the first head_length
    // bytes, which must all be readable.
    bool TestFileHead(const CBrixString& path, size_t head_length);

    CBrixString path_;
    CFileInterface file_;

private:
    int32_t kind_;
};

// Reads a whole file into data; false when it cannot be opened, is empty, is
// too large to hold or cannot be read in full.
bool ReadImageFile(CFileInterface& file, const CBrixString& path, std::vector<uint8_t>& data);
// Reads the first length bytes of an existing file into head; false unless
// all of them came.
bool ReadImageFileHead(CFileInterface& file, const CBrixString& path, uint8_t* head, size_t length);
// Creates path anew and writes data: 2 when the file cannot be created, 3
// when a write fails, else 0.
int32_t WriteImageFile(CFileInterface& file, const CBrixString& path, const uint8_t* data,
                       size_t length);

// True when the PNG, BMP, icon or JPEG signature test accepts data.
bool IsImageData(const uint8_t* data, size_t length);
// The kind of the first test that accepts (PNG, BMP, icon, JPEG in that
// order); kImageKindBMP when none does.
int32_t DetectImageDataKind(const uint8_t* data, size_t length);
// False for no data or data no test accepts; else true when the detected
// format loads it.
bool LoadImageFromMemory(CBrixImage& image, const uint8_t* data, size_t length);

// The same with the formats' file tests.
bool IsImageFile(const CBrixString& path);
int32_t DetectImageFileKind(const CBrixString& path);
// False when the file does not exist or no file test accepts it; else true
// when the detected format loads it.
bool LoadImageFromFile(CBrixImage& image, const CBrixString& path);
