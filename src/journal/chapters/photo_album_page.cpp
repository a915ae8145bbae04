#include "journal/chapters/photo_album_page.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

void PhotoAlbumPage::Start() {
  if (_albumInitialized) return;
  for (const Ref<PageElement>& slot : PageElementSlots) {
    if (!slot || slot->object().Children().empty()) continue;
    Object& print = *slot->object().Children().front();
    // The order of the draws is part of what a seed reproduces.
    float s = random().Range(-randomScaleRange, randomScaleRange);
    float degrees = random().Range(-randomRotationRange, randomRotationRange);
    // Separate statements: the arguments of one call are drawn in no fixed order.
    glm::vec2 shift;
    shift.x = random().Range(-randomPositionRange, randomPositionRange);
    shift.y = random().Range(-randomPositionRange, randomPositionRange);
    print.transform().SetLocalScale({1 + s, 1 + s, 1});
    glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    print.transform().SetLocalRotation(turn);
    // Along its own axes, as it now lies.
    glm::vec2 along(turn * glm::vec3(shift, 0));
    if (auto* rt = print.GetComponent<ui::RectTransform>())
      rt->anchoredPosition += along;  // the layout writes the position from this
    else
      print.transform().SetLocalPosition(print.transform().localPosition() + glm::vec3(along, 0));
  }
  _albumInitialized = true;
}

KAVEL_COMPONENT(PhotoAlbumPage) {
  FIELD(PageElementSlots);
  FIELD(randomRotationRange);
  FIELD(randomScaleRange);
  FIELD(randomPositionRange);
  FIELD(_albumInitialized);
}

}  // namespace kavel
