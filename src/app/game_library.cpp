// The game's components register themselves; this file keeps the library non-empty until they do.
namespace kavel {
int GameLibraryAnchor() { return 0; }
}  // namespace kavel
