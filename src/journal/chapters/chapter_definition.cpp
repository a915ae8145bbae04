/*
 * Registers the chapter's records and fields under the names that data files use, and derives the
 * asset's short name from its key.
 */
#include "journal/chapters/chapter_definition.h"

namespace kavel {

std::string ChapterDefinitionSO::AssetName() const {
  const std::string& key = Key();
  size_t slash = key.rfind('/');
  // A key without a slash is already the bare name and is returned whole.
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

KAVEL_RECORD(PaperTemplate) {
  FIELD(Front);
  FIELD(Back);
}

KAVEL_RECORD(PageItemBase) {
  FIELD(itemPositionIndex);
  FIELD(label);
  FIELD(description);
  FIELD(defaultImage);
  FIELD(defaultImageIsFadedAttained);
  FIELD(attainedImage);
  FIELD(attained);
  FIELD(key);
}

KAVEL_DATA_ASSET(ChapterDefinitionSO) {
  FIELD(_chapterName);
  FIELD(PageList);
  FIELD(pageItems);
  FIELD(AlwaysPresent);
}

}  // namespace kavel
