#pragma once
// The chart windows' shared pictures: the access bar's image list, one
// picture for each index AccessBarImageIndex gives.
#include <QPixmap>

#include <vector>

namespace mivo {

// Edge of an access-bar picture in pixels.
inline constexpr int kAccessBarImageSize = 18;

// The picture at an index of the access bar's image list; an index that no
// item uses gives the picture of index 0.
QPixmap AccessBarImage(int Index);
// The indices that have a picture of their own, ascending.
std::vector<int> AccessBarImageIndices();

// The main frame's access bar draws its cells from this image list.
void InstallAccessBarImages();

}  // namespace mivo
