# The font tests' fixture folder: the DejaVu fonts of Debian's fonts-dejavu-core and
# fonts-dejavu-extra (scripts/setup.sh), copied into the build folder at configure time so that a
# test can point the system-font lookup at a folder holding them alone. Font files are never
# committed. Tests run in the build folder and find it as "fixtures/fonts".
file(GLOB TOVRA_FONT_FIXTURES /usr/share/fonts/truetype/dejavu/*.ttf)
if(TOVRA_FONT_FIXTURES)
  file(COPY ${TOVRA_FONT_FIXTURES} DESTINATION ${CMAKE_BINARY_DIR}/fixtures/fonts)
else()
  message(WARNING "No DejaVu fonts in /usr/share/fonts/truetype/dejavu (scripts/setup.sh installs them): the font tests will fail")
endif()
