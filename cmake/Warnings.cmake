# Warning flags applied to every target of ours (not to third-party headers, which come in as
# system includes through their imported targets).
add_library(tw_warnings INTERFACE)
target_compile_options(tw_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(TW_WERROR)
  target_compile_options(tw_warnings INTERFACE -Werror)
endif()
if(TW_SANITIZE)
  # GCC's flow analysis reports false "may be used uninitialized" inside the standard library
  # once the sanitizers instrument the code; the normal build keeps the warning.
  target_compile_options(tw_warnings INTERFACE -Wno-maybe-uninitialized)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
