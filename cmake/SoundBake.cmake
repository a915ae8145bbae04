# Bakes one ABC file into an Ogg stem (run by cmake -P from cmake/Sound.cmake).
# In: ABC, OUT, WORK (a scratch folder), ABC2MIDI, FLUIDSYNTH, SOX, SOUNDFONT.
cmake_minimum_required(VERSION 3.25)

# Every stem at one rate: stems of an event share a playhead, and the mixer runs at this rate.
set(rate 48000)
# FluidSynth's output gain. Its default (0.2) leaves a lone instrument near -20 dB; levels between
# stems belong in the event files, so every stem is rendered loud and alike.
set(gain 1.0)
# What counts as the silent tail: below -55 dB for good.
set(tail_threshold -55d)

get_filename_component(name ${ABC} NAME_WE)
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${WORK} ${out_dir})
set(mid ${WORK}/${name}.mid)
set(wav ${WORK}/${name}.wav)
set(tmp ${OUT}.part)

# abc2midi exits 0 even when it rejects a tune, so its report is read as well.
execute_process(COMMAND ${ABC2MIDI} ${ABC} -o ${mid} -silent
  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0 OR said MATCHES "Error" OR NOT EXISTS ${mid})
  message(FATAL_ERROR "${ABC}: abc2midi could not read it:\n${said}")
endif()

# One thread each: the build already runs bakes side by side. Loading the whole compressed soundfont
# would take about 6 s of processor time per stem (spread over every core); loading only the samples
# that the tune plays takes about 2 s on one core, and renders the same file.
set(ENV{OMP_NUM_THREADS} 1)
execute_process(COMMAND ${FLUIDSYNTH} -n -i -q -g ${gain} -r ${rate}
  -o synth.cpu-cores=1 -o synth.dynamic-sample-loading=1
  -F ${wav} ${SOUNDFONT} ${mid}
  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0 OR NOT EXISTS ${wav})
  message(FATAL_ERROR "${ABC}: fluidsynth failed:\n${said}")
endif()

# Vorbis quality 3 (about 110 kbit/s for a stereo stem): rendered instruments on a phone's speaker or
# headphones sound the same as at 5, at two thirds of the size.
set(quality 3)
# Trimming the tail: reversed, the tail is a leading silence that sox can cut. The start is never
# trimmed, since beat 0 of an event is the stem's first sample.
execute_process(COMMAND ${SOX} ${wav} -t ogg -C ${quality} ${tmp} reverse silence 1 0.01 ${tail_threshold} reverse
  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ABC}: sox failed:\n${said}")
endif()
file(RENAME ${tmp} ${OUT})
file(REMOVE ${mid} ${wav})
