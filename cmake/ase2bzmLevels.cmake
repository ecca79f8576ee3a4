# ase2bzm_add_levels(TARGET name OUTPUT_DIR dir SOURCES scene... [OPTIONS option...])
#
# One build rule per level: OUTPUT_DIR/<stem>.bzm from its scene, run again when the scene or the converter
# changes, so that the build tool converts the levels side by side and only those that changed. TARGET is a
# target built by default that stands for all of them. OPTIONS go to every conversion. A relative OUTPUT_DIR
# is taken in the current binary folder, relative sources in the current source folder.
function(ase2bzm_add_levels)
  cmake_parse_arguments(PARSE_ARGV 0 LEVELS "" "TARGET;OUTPUT_DIR" "SOURCES;OPTIONS")
  if(LEVELS_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ase2bzm_add_levels: unexpected arguments: ${LEVELS_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT LEVELS_TARGET OR NOT LEVELS_OUTPUT_DIR)
    message(FATAL_ERROR "ase2bzm_add_levels: TARGET and OUTPUT_DIR are required")
  endif()
  if(NOT TARGET ase2bzm::ase2bzm)
    message(FATAL_ERROR "ase2bzm_add_levels: the ase2bzm::ase2bzm program is not known (find_package(ase2bzm))")
  endif()
  cmake_path(ABSOLUTE_PATH LEVELS_OUTPUT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)

  set(outputs "")
  set(stems "")
  foreach(source IN LISTS LEVELS_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE scene)
    cmake_path(GET scene STEM LAST_ONLY stem)
    # Two scenes of one stem would write one file.
    if(stem IN_LIST stems)
      message(FATAL_ERROR "ase2bzm_add_levels: two sources make ${stem}.bzm in ${LEVELS_OUTPUT_DIR}")
    endif()
    list(APPEND stems "${stem}")
    set(level "${LEVELS_OUTPUT_DIR}/${stem}.bzm")
    add_custom_command(
      OUTPUT "${level}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${LEVELS_OUTPUT_DIR}"
      COMMAND ase2bzm::ase2bzm -o "${LEVELS_OUTPUT_DIR}" ${LEVELS_OPTIONS} -- "${scene}"
      DEPENDS "${scene}" "$<TARGET_FILE:ase2bzm::ase2bzm>"
      COMMENT "Converting level ${stem}"
      VERBATIM)
    list(APPEND outputs "${level}")
  endforeach()
  add_custom_target(${LEVELS_TARGET} ALL DEPENDS ${outputs})
endfunction()
