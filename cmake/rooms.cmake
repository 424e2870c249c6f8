# A room is one library of one concern under src/GROUP/ROOM. It declares the
# rooms it uses (its arrows) and the outside libraries it needs:
#
#   tarnek_room(GROUP/ROOM [ROOMS GROUP/ROOM...] [PUBLIC lib...] [PRIVATE lib...])
#
# ROOMS are linked PUBLIC (a room's headers may include theirs); PRIVATE
# libraries are used by the room's sources only. A room without sources is
# header-only. The arrows are recorded so that `room_arrows` can check that
# every include of another room is one the room declares.
set_property(GLOBAL PROPERTY TARNEK_ROOMS "")

function(tarnek_room_target path out)
  string(REPLACE "/" "_" target "${path}")
  set(${out} ${target} PARENT_SCOPE)
endfunction()

function(tarnek_room path)
  cmake_parse_arguments(PARSE_ARGV 1 ROOM "" "" "ROOMS;PUBLIC;PRIVATE")
  tarnek_room_target(${path} target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${path}/*.cpp)
  set(room_targets "")
  foreach(room ${ROOM_ROOMS})
    tarnek_room_target(${room} linked)
    list(APPEND room_targets ${linked})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${room_targets} ${ROOM_PUBLIC} PRIVATE ${ROOM_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${room_targets} ${ROOM_PUBLIC})
  endif()
  string(REPLACE ";" "," arrows "${ROOM_ROOMS}")
  set_property(GLOBAL APPEND PROPERTY TARNEK_ROOMS "${path}:${arrows}")
endfunction()

# Writes the declared arrows for the check, one room a line: ROOM:LINK,LINK.
function(tarnek_write_room_arrows file)
  get_property(rooms GLOBAL PROPERTY TARNEK_ROOMS)
  string(REPLACE ";" "\n" lines "${rooms}")
  file(WRITE ${file} "${lines}\n")
endfunction()

# A program: GROUP/main.cpp linked with the rooms it uses, its arrows
# recorded as those of a room.
function(tarnek_program name group)
  cmake_parse_arguments(PARSE_ARGV 2 PROGRAM "" "" "ROOMS")
  add_executable(${name} ${PROJECT_SOURCE_DIR}/src/${group}/main.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  foreach(room ${PROGRAM_ROOMS})
    tarnek_room_target(${room} linked)
    target_link_libraries(${name} PRIVATE ${linked})
  endforeach()
  string(REPLACE ";" "," arrows "${PROGRAM_ROOMS}")
  set_property(GLOBAL APPEND PROPERTY TARNEK_ROOMS "${group}/main.cpp:${arrows}")
endfunction()

# A room built as a Python extension module rather than a library: its
# sources (GROUP/ROOM/*.cpp) make the shared object OUTPUT_NAME (with the
# interpreter's suffix) in OUTPUT_DIRECTORY, linked with the rooms it uses,
# when BUILD is true. Its arrows are recorded either way, so that the room
# is checked like any other.
function(tarnek_python_module path)
  cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "BUILD;OUTPUT_NAME;OUTPUT_DIRECTORY" "ROOMS;PRIVATE")
  string(REPLACE ";" "," arrows "${MODULE_ROOMS}")
  set_property(GLOBAL APPEND PROPERTY TARNEK_ROOMS "${path}:${arrows}")
  if(NOT MODULE_BUILD)
    return()
  endif()
  tarnek_room_target(${path} target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${path}/*.cpp)
  # NO_EXTRAS: no link-time optimisation across the module's own sources,
  # which would compile them again with the linker's flags.
  pybind11_add_module(${target} MODULE NO_EXTRAS ${sources})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${MODULE_OUTPUT_NAME}
                                             LIBRARY_OUTPUT_DIRECTORY ${MODULE_OUTPUT_DIRECTORY}
                                             CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  foreach(room ${MODULE_ROOMS})
    tarnek_room_target(${room} linked)
    target_link_libraries(${target} PRIVATE ${linked})
  endforeach()
  target_link_libraries(${target} PRIVATE ${MODULE_PRIVATE})
endfunction()
