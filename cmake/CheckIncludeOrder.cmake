# Fails when a file includes a layer or subsystem above its own.
#
#   cmake -DROOT=<source dir> -P cmake/CheckIncludeOrder.cmake
#
# The platform layers, lowest first: each may include itself and those
# before it, never src/. The library's subsystems, lowest first: each may
# include itself, those before it and any platform layer. Where a unit must
# declare a function that needs a higher subsystem, the declaration stays in
# the unit and the body lives in a file of the higher subsystem (named
# after the unit, such as src/drawing/uKwComm.Drawing.cpp).
set(platform_order rtl gr32 codecs text gdi win vcl)
set(src_order foundation svg drawing resources controls syselements form popups)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(violations 0)

function(check_tree tree order)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${tree}/*.h ${ROOT}/${tree}/*.cpp ${ROOT}/${tree}/*.inc)
  foreach(file IN LISTS files)
    string(REGEX MATCH "^${tree}/([^/]+)/" _ ${file})
    set(own ${CMAKE_MATCH_1})
    list(FIND order "${own}" own_rank)
    if(own_rank EQUAL -1)
      message(SEND_ERROR "${file}: folder '${own}' has no place in the order of ${tree}/ (cmake/CheckIncludeOrder.cmake)")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"(platform|src)/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"(platform|src)/([^/\"]+)/" _ "${line}")
      set(kind ${CMAKE_MATCH_1})
      set(target ${CMAKE_MATCH_2})
      set(bad "")
      if(kind STREQUAL tree)
        list(FIND order "${target}" target_rank)
        if(target_rank EQUAL -1 OR target_rank GREATER own_rank)
          set(bad "${tree}/${target} is above ${tree}/${own}")
        endif()
      elseif(tree STREQUAL "platform")
        set(bad "the platform never includes the library")
      endif()
      if(bad)
        string(STRIP "${line}" line)
        message(SEND_ERROR "${file}: ${line}: ${bad}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

check_tree(platform "${platform_order}")
check_tree(src "${src_order}")

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the order of layers and subsystems")
endif()
message(STATUS "includes follow the order: platform ${platform_order}; src ${src_order}")
