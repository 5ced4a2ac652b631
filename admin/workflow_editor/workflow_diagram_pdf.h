#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/images/brix_image.h"
#include "foundation/text/brix_string.h"

// Writes a diagram's picture as a JPEG file fitted into width x height.
using DiagramJpegWriter =
    std::function<bool(const CBrixString& path, int32_t width, int32_t height, const CBrixImage&)>;

// Replaces the writer the diagram documents use (tests make it fail); an
// empty one gives back the toolkit's SaveImageAsJPEG.
void SetDiagramJpegWriter(DiagramJpegWriter writer);

// Temporary picture files of one document, deleted when it goes, whichever
// way the publishing ended.
class CDiagramTempPictures {
public:
    CDiagramTempPictures() = default;
    ~CDiagramTempPictures();
    CDiagramTempPictures(const CDiagramTempPictures&) = delete;
    CDiagramTempPictures& operator=(const CDiagramTempPictures&) = delete;

    // A new path "tempImage...jpg"; empty when none could be made.
    CBrixString Take();

private:
    std::vector<CBrixString> paths_;
};
