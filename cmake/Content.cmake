# Content: stage data and tables are copied into the build; art is baked from SVG to PNG.
# Everything lands in <build>/content, which is where the game and kavel-dev look for it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/Sound.cmake)

function(kavel_content target)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/content)
  set(dst ${CMAKE_CURRENT_BINARY_DIR}/content)
  set(outputs)

  file(GLOB_RECURSE text_files CONFIGURE_DEPENDS RELATIVE ${src}
    ${src}/*.yaml ${src}/*.glsl ${src}/*.txt ${src}/*.json)
  foreach(rel IN LISTS text_files)
    add_custom_command(OUTPUT ${dst}/${rel}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src}/${rel} ${dst}/${rel}
      DEPENDS ${src}/${rel} VERBATIM)
    list(APPEND outputs ${dst}/${rel})
  endforeach()

  file(GLOB_RECURSE svg_files CONFIGURE_DEPENDS RELATIVE ${src} ${src}/art/*.svg)
  foreach(rel IN LISTS svg_files)
    string(REGEX REPLACE "\\.svg$" ".png" png ${rel})
    get_filename_component(dir ${dst}/${png} DIRECTORY)
    add_custom_command(OUTPUT ${dst}/${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${RSVG_CONVERT} -o ${dst}/${png} ${src}/${rel}
      DEPENDS ${src}/${rel} VERBATIM)
    list(APPEND outputs ${dst}/${png})
  endforeach()

  kavel_sound_bake(${src}/sound ${dst}/sound outputs)

  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
