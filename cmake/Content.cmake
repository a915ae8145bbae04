# Content: stage data and tables are copied into the build, art is baked from SVG to PNG, and the fonts
# are copied from their Debian packages. Everything lands in <build>/content, which is where the game and
# kavel-dev look for it; the game never reads a system path at run time. Nothing baked is committed.
#
# Art. content/art/paper.svg holds the paper filter, and nothing else does: the bake puts its <defs> into
# every piece. A piece is baked (rsvg-convert), its transparent margin trimmed, and the result written as
# a PNG with a JSON sidecar naming each sprite's rectangle, pivot, trim offset and untrimmed size:
#   art/meadow/grass_tuft.svg   ->  art/meadow/grass_tuft.png + .json   (one sprite, named grass_tuft)
#   art/robin.atlas/*.svg       ->  art/robin.png + robin.json          (one atlas, a sprite per file)
# Small sprites that are drawn together (the sheets of a figure, a chapter's props) go in a NAME.atlas
# folder. Each piece bakes in its own build step, so Ninja bakes them in parallel and only when the piece,
# the paper or the bake tool changed.
#
# A cross build cannot run the bake tool it builds, and bakes nothing: KAVEL_HOST_CONTENT names the content
# folder of a build for this machine (build/release/content), whose baked content the cross build links in
# as its own <build>/content. Baked content is the same for every architecture.
set(KAVEL_HOST_CONTENT "" CACHE PATH "Content folder of a host build, used instead of baking")
if(KAVEL_HOST_CONTENT)
  function(kavel_content target)
    add_custom_target(${target} ALL
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${KAVEL_HOST_CONTENT} ${CMAKE_CURRENT_BINARY_DIR}/content
      COMMENT "Linking the host build's content" VERBATIM)
  endfunction()
  return()
endif()

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_path(KAVEL_STB_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
set(KAVEL_ART_ZOOM 1 CACHE STRING "Pixels per SVG unit in baked art")

find_package(ZLIB REQUIRED)
add_executable(kavel-bake tools/bake/bake.cpp)
target_include_directories(kavel-bake SYSTEM PRIVATE ${KAVEL_STB_DIR})
target_link_libraries(kavel-bake PRIVATE ZLIB::ZLIB)

set(KAVEL_FONTS Vollkorn-Regular Vollkorn-Italic Vollkorn-Bold Vollkorn-BoldItalic
                Andika-Regular Andika-Italic Andika-Bold Andika-BoldItalic)
foreach(font IN LISTS KAVEL_FONTS)
  find_file(KAVEL_FONT_${font} ${font}.ttf
    HINTS /usr/share/fonts /usr/local/share/fonts PATH_SUFFIXES truetype/vollkorn truetype/andika
    NO_CACHE REQUIRED)
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/Sound.cmake)

function(kavel_content target)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/content)
  set(dst ${CMAKE_CURRENT_BINARY_DIR}/content)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/art-work)
  set(outputs)

  file(GLOB_RECURSE text_files CONFIGURE_DEPENDS RELATIVE ${src}
    ${src}/*.yaml ${src}/*.glsl ${src}/*.txt ${src}/*.json)
  foreach(rel IN LISTS text_files)
    add_custom_command(OUTPUT ${dst}/${rel}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src}/${rel} ${dst}/${rel}
      DEPENDS ${src}/${rel} VERBATIM)
    list(APPEND outputs ${dst}/${rel})
  endforeach()

  foreach(font IN LISTS KAVEL_FONTS)
    add_custom_command(OUTPUT ${dst}/fonts/${font}.ttf
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KAVEL_FONT_${font}} ${dst}/fonts/${font}.ttf
      DEPENDS ${KAVEL_FONT_${font}} VERBATIM)
    list(APPEND outputs ${dst}/fonts/${font}.ttf)
  endforeach()

  set(paper ${src}/art/paper.svg)
  file(GLOB_RECURSE svg_files CONFIGURE_DEPENDS RELATIVE ${src}/art ${src}/art/*.svg)
  list(REMOVE_ITEM svg_files paper.svg)
  set(sheets)  # the baked atlases and single pieces, each with the list of its sprites
  foreach(rel IN LISTS svg_files)
    string(REGEX REPLACE "\\.svg$" "" stem ${rel})
    get_filename_component(folder ${rel} DIRECTORY)
    if(folder MATCHES "^(.*)\\.atlas$")
      set(sheet ${CMAKE_MATCH_1})
    else()
      set(sheet ${stem})
    endif()
    string(MAKE_C_IDENTIFIER ${sheet} key)
    if(NOT key IN_LIST sheets)
      list(APPEND sheets ${key})
      set(sheet_${key} ${sheet})
      set(sprites_${key})
    endif()

    get_filename_component(work_dir ${work}/${stem} DIRECTORY)
    add_custom_command(OUTPUT ${work}/${stem}.png ${work}/${stem}.sprite
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work_dir}
      COMMAND kavel-bake inject ${paper} ${src}/art/${rel} ${work}/${stem}.full.svg
      COMMAND ${RSVG_CONVERT} --zoom ${KAVEL_ART_ZOOM} -o ${work}/${stem}.full.png ${work}/${stem}.full.svg
      COMMAND kavel-bake trim ${work}/${stem}.full.png ${src}/art/${rel} ${work}/${stem}.png ${work}/${stem}.sprite
      DEPENDS ${src}/art/${rel} ${paper} kavel-bake
      COMMENT "Baking art/${rel}" VERBATIM)
    list(APPEND sprites_${key} ${work}/${stem})
  endforeach()

  foreach(key IN LISTS sheets)
    set(out ${dst}/art/${sheet_${key}})
    set(inputs)
    foreach(s IN LISTS sprites_${key})
      list(APPEND inputs ${s}.png ${s}.sprite)
    endforeach()
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}.png ${out}.json
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND kavel-bake atlas ${out} ${sprites_${key}}
      DEPENDS ${inputs} kavel-bake
      COMMENT "Packing art/${sheet_${key}}.png" VERBATIM)
    list(APPEND outputs ${out}.png ${out}.json)
  endforeach()

  kavel_sound_bake(${src}/sound ${dst}/sound outputs)

  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
