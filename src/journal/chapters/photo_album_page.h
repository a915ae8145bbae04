#pragma once
// A page of photographs laid down by hand: in its first frame each slot's first child (the print) is
// scaled, turned and shifted a little at random, once. The slots are also the page's elements, in the
// order the chapter's items fill them.
//
//   PhotoAlbumPage: {PageElementSlots: [Fish, Yak], randomRotationRange: 6, randomScaleRange: 0.05,
//                    randomPositionRange: 8}
#include <vector>

#include "engine/scene/component.h"
#include "journal/chapters/page_element.h"

namespace kavel {

class PhotoAlbumPage : public Component {
 public:
  std::vector<Ref<PageElement>> PageElementSlots;
  float randomRotationRange = 0;  ///< degrees either way about the axis facing the viewer
  float randomScaleRange = 0;     ///< either way, added to a scale of 1
  float randomPositionRange = 0;  ///< canvas units either way along the print's own x and y
  bool _albumInitialized = false;

 protected:
  void Start() override;
};

}  // namespace kavel
