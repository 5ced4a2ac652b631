// Picture files the panels hand to other programs or to PDF pages: a new
// temporary path, and a picture written as a JPEG file fitted into a size.

#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "foundation/images/brix_image.h"

// A new temporary file path "tempImage...<extension>".
CBrixString GetTempImagePath(const CBrixString& extension);

// The image scaled into width x height with its proportions kept, as a JPEG
// file; false for an empty path, an invalid image or a failed write.
bool SaveImageAsJPEG(const CBrixString& path, int32_t width, int32_t height,
                     const CBrixImage& image);
