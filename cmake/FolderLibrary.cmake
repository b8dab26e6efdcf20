# One static library per source folder. A library sees only its own folder and
# the folders it names under USES: the build gives it an include root of its
# own holding links to just those folders, so an include that points the wrong
# way (a unit including the window, say) fails to compile instead of waiting
# to be noticed.
#
#   tz4_folder_library(NAME tz4meters FOLDERS meters USES <folders>
#                      LINKS <targets>)
#
# FOLDERS are the source folders (relative to the project root) whose .cpp and
# .h files make the library; USES are further folders whose headers it may
# include, and LINKS what it links (other folder libraries, Qt, ...).
function(tz4_folder_library)
  cmake_parse_arguments(LIB "" "NAME" "FOLDERS;USES;LINKS" ${ARGN})
  set(sources)
  foreach(folder ${LIB_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()

  set(root ${PROJECT_BINARY_DIR}/include-roots/${LIB_NAME})
  file(REMOVE_RECURSE ${root})
  # Headers are included from the project root ("meters/canvas.h"), so the
  # include root mirrors it with a link per folder; a folder inside another
  # one that is linked already (audio/alsa in audio) needs no link of its own.
  set(folders ${LIB_FOLDERS} ${LIB_USES})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${folders})
    set(inside_another FALSE)
    foreach(other ${folders})
      if(folder MATCHES "^${other}/")
        set(inside_another TRUE)
      endif()
    endforeach()
    if(NOT inside_another)
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()

  add_library(${LIB_NAME} STATIC ${sources})
  target_include_directories(${LIB_NAME} PUBLIC ${root})
  target_link_libraries(${LIB_NAME} PUBLIC ${LIB_LINKS})
  target_compile_options(${LIB_NAME} PRIVATE -Wall -Wextra)
endfunction()
