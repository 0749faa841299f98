// The user's files for the page (text_files.js): a file's bytes converted
// into the editor's text, and the editor's text out into the file's form,
// by the detection and conversions tav-edit uses too. The page calls them
// through the program's exports (page_link.cpp).
#pragma once

namespace hosts {

// The page's file as the editor's text, or the reason it is refused.
void convert_page_file_in();
// The editor's text in the form the page asks for, or the reason it has
// none.
void convert_page_file_out();

}  // namespace hosts
