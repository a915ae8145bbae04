# Sound: every content/sound/*.abc is baked into an Ogg stem of the same name in <build>/content/sound.
# ABC -> MIDI (abc2midi) -> WAV (FluidSynth with the General MIDI soundfont) -> the silent tail trimmed
# and encoded (sox). Each file is its own build step, so Ninja bakes them in parallel, and only those
# whose source or bake script changed.
find_program(KAVEL_ABC2MIDI abc2midi REQUIRED)
find_program(KAVEL_FLUIDSYNTH fluidsynth REQUIRED)
find_program(KAVEL_SOX sox REQUIRED)
find_file(KAVEL_SOUNDFONT NAMES MuseScore_General_Lite.sf3 MuseScore_General.sf3
  PATHS /usr/share/sounds/sf3 /usr/share/sounds/sf2 REQUIRED
  DOC "The General MIDI soundfont that stems are rendered with")
set(KAVEL_SOUND_BAKE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SoundBake.cmake)

# Adds a bake step for each ABC file in `src_dir`, writing `dst_dir`/<name>.ogg, and appends the outputs
# to the list variable `outputs_var` for a target to depend on.
function(kavel_sound_bake src_dir dst_dir outputs_var)
  file(GLOB abc_files CONFIGURE_DEPENDS ${src_dir}/*.abc)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/sound-bake)
  set(baked)
  foreach(abc IN LISTS abc_files)
    get_filename_component(name ${abc} NAME_WE)
    set(ogg ${dst_dir}/${name}.ogg)
    add_custom_command(OUTPUT ${ogg}
      COMMAND ${CMAKE_COMMAND} -DABC=${abc} -DOUT=${ogg} -DWORK=${work}
              -DABC2MIDI=${KAVEL_ABC2MIDI} -DFLUIDSYNTH=${KAVEL_FLUIDSYNTH} -DSOX=${KAVEL_SOX}
              -DSOUNDFONT=${KAVEL_SOUNDFONT} -P ${KAVEL_SOUND_BAKE_SCRIPT}
      DEPENDS ${abc} ${KAVEL_SOUND_BAKE_SCRIPT}
      COMMENT "Baking sound/${name}.ogg"
      VERBATIM)
    list(APPEND baked ${ogg})
  endforeach()
  set(${outputs_var} ${${outputs_var}} ${baked} PARENT_SCOPE)
endfunction()
