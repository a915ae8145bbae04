#pragma once
// A chapter of the chapter journal, as a data file: its pages (each paper a front and a back page
// template) and the default content of the photographs on them, by position.
//
//   ChapterDefinitionSO:
//     _chapterName: Animals            # the chapter's key in the saved journal
//     AlwaysPresent: true              # in a new book from the start
//     PageList: [{Front: templates/journal/animals-1, Back: templates/journal/animals-2}]
//     pageItems:
//       - {key: Fish, label: Fish, description: "It swims in the river.", attainedImage: art/journal/fish}
//
// The file's own name (the last part of its key, "animals" for data/chapters/animals) is a second name
// of the chapter: the journal keys the page where a chapter starts by it.
#include <string>
#include <vector>

#include "engine/data/data_asset.h"
#include "engine/data/template.h"
#include "engine/scene/type.h"

namespace kavel {

/// One paper of a chapter: two page templates, copied under the book.
struct PaperTemplate : Record {
  TemplateRef Front;  ///< seen on the right before the paper is turned
  TemplateRef Back;   ///< seen on the left after
};

/// The default content of one element of a chapter. Pictures are sprite content keys ("art/journal/fish").
struct PageItemBase : Record {
  int itemPositionIndex = 0;  ///< where the item stands among the chapter's elements (not read by the book)
  std::string label;          ///< the element's label when it is attained without one of its own
  std::string description;
  std::string defaultImage;  ///< shown, faded, until attained; empty: the attained picture, faded
  bool defaultImageIsFadedAttained = true;
  std::string attainedImage;
  bool attained = false;
  std::string key;  ///< the element's key: what attaining names, and what the saved journal keeps
};

class ChapterDefinitionSO : public DataAsset {
 public:
  std::string _chapterName;
  std::vector<PaperTemplate> PageList;
  std::vector<PageItemBase> pageItems;
  bool AlwaysPresent = false;

  /// The asset's own name: the last part of its content key.
  std::string AssetName() const;
};

}  // namespace kavel
