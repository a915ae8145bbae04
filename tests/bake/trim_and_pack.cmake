# Bakes two known rectangles through the same steps as the build and checks the sidecar: the trim offset,
# the pivot (the SVG origin, relative to the trimmed rectangle) and that packed rectangles do not overlap.
# Run by ctest as: cmake -DBAKE=... -DRSVG=... -DPAPER=... -DWORK=... -P trim_and_pack.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/in)
# A 30x40 sheet whose top left is at (10, 20) in a viewBox that starts at (-50, -60): it renders at
# pixel (60, 80), and the origin (the pivot) at pixel (50, 60).
file(WRITE ${WORK}/in/a.svg [[<svg xmlns="http://www.w3.org/2000/svg" viewBox="-50 -60 100 120">
<rect x="10" y="20" width="30" height="40" fill="#808080"/></svg>]])
file(WRITE ${WORK}/in/b.svg [[<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50">
<rect x="5" y="5" width="20" height="10" fill="#408040" filter="url(#paper)"/></svg>]])

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${err}")
  endif()
endfunction()
foreach(name a b)
  run(${BAKE} inject ${PAPER} ${WORK}/in/${name}.svg ${WORK}/${name}.full.svg)
  run(${RSVG} -o ${WORK}/${name}.full.png ${WORK}/${name}.full.svg)
  run(${BAKE} trim ${WORK}/${name}.full.png ${WORK}/in/${name}.svg ${WORK}/${name}.png ${WORK}/${name}.sprite)
endforeach()
run(${BAKE} atlas ${WORK}/sheet ${WORK}/a ${WORK}/b)
file(READ ${WORK}/sheet.json json)

function(expect what got want)
  if(NOT "${got}" STREQUAL "${want}")
    message(FATAL_ERROR "${what}: got ${got}, want ${want}\n${json}")
  endif()
endfunction()
function(field out sprite key index)
  string(JSON v GET "${json}" sprites ${sprite} ${key} ${index})
  set(${out} ${v} PARENT_SCOPE)
endfunction()

field(tx a trim 0)
field(ty a trim 1)
expect("trim of a" "${tx},${ty}" "60,80")
field(w a rect 2)
field(h a rect 3)
expect("size of a" "${w},${h}" "30,40")
field(px a pivot 0)
field(py a pivot 1)
expect("pivot of a" "${px},${py}" "-10,-20")
field(sw a source 0)
field(sh a source 1)
expect("source of a" "${sw},${sh}" "100,120")

# b went through the paper filter, so its sheet grew a shadow: it must be larger than the bare rectangle
# and still hold its pivot at the origin.
field(bw b rect 2)
field(bh b rect 3)
field(btx b trim 0)
field(bpx b pivot 0)
if(bw LESS_EQUAL 20 OR bh LESS_EQUAL 10)
  message(FATAL_ERROR "the paper filter did not reach b: ${bw}x${bh}\n${json}")
endif()
math(EXPR origin "${btx} + ${bpx}")
expect("b's origin in its untrimmed render" "${origin}" "0")

field(ax a rect 0)
field(ay a rect 1)
field(bx b rect 0)
field(by b rect 1)
math(EXPR a_right "${ax} + ${w}")
math(EXPR a_bottom "${ay} + ${h}")
math(EXPR b_right "${bx} + ${bw}")
math(EXPR b_bottom "${by} + ${bh}")
if(NOT (ax GREATER_EQUAL b_right OR bx GREATER_EQUAL a_right OR ay GREATER_EQUAL b_bottom OR by GREATER_EQUAL a_bottom))
  message(FATAL_ERROR "a and b overlap in the atlas\n${json}")
endif()

# A wide opaque background alone on its sheet: the sheet is its own size (no padding), not the
# next power of two; its pixels read back unchanged (it is stored without alpha).
file(WRITE ${WORK}/in/c.svg [[<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 20" data-bleed="true">
<rect x="0" y="0" width="300" height="20" fill="#c04020"/></svg>]])
run(${RSVG} -o ${WORK}/c.full.png ${WORK}/in/c.svg)
run(${BAKE} trim ${WORK}/c.full.png ${WORK}/in/c.svg ${WORK}/c.png ${WORK}/c.sprite)
run(${BAKE} atlas ${WORK}/wide ${WORK}/c)
file(READ ${WORK}/wide.json json)
string(JSON sheet_w GET "${json}" size 0)
string(JSON sheet_h GET "${json}" size 1)
expect("size of the wide sheet" "${sheet_w},${sheet_h}" "300,20")
find_program(IDENTIFY identify)
if(IDENTIFY)
  execute_process(COMMAND ${IDENTIFY} -format "%[pixel:p{150,10}]" ${WORK}/wide.png OUTPUT_VARIABLE colour)
  expect("the wide sheet's middle pixel" "${colour}" "srgb(192,64,32)")
endif()
