# cmake -DSOURCE=<word list> -DTARGET=<dictionary.dic> -P make_dictionary.cmake
# Copies a word list of one word a line, leaving out the lines that hold an
# apostrophe and the blank ones.
file(READ ${SOURCE} words)
string(REGEX REPLACE "[^\n]*'[^\n]*\n" "" words "${words}")
string(REGEX REPLACE "\n\n+" "\n" words "${words}")
get_filename_component(folder ${TARGET} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${TARGET}.tmp "${words}")
file(RENAME ${TARGET}.tmp ${TARGET})
