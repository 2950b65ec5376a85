# Copies into the folder TO every file below the folder FROM that TO lacks,
# at the same place, and leaves every file that TO holds as it is: a folder
# of a user's own games is filled with the demo once and never overwritten.
# cmake -DFROM=<folder> -DTO=<folder> -P fill_missing.cmake
# Relative folders are taken from the working directory.
get_filename_component(FROM "${FROM}" ABSOLUTE)
get_filename_component(TO "${TO}" ABSOLUTE)
if(NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "fill_missing: ${FROM} is no folder")
endif()
file(GLOB_RECURSE files RELATIVE "${FROM}" LIST_DIRECTORIES false "${FROM}/*")
foreach(file IN LISTS files)
  set(target "${TO}/${file}")
  # A link counts as a file there, even one that leads nowhere.
  if(NOT EXISTS "${target}" AND NOT IS_SYMLINK "${target}")
    get_filename_component(folder "${target}" DIRECTORY)
    file(COPY "${FROM}/${file}" DESTINATION "${folder}")
  endif()
endforeach()
