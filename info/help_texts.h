#pragma once

#include <string>
#include <vector>

// The texts of the Help menu. They name the publisher's people and addresses from
// info/publisher.h, so they are built on each call rather than kept as constants.
namespace quillmark::info {

std::vector<std::string> howToUseBoxes(); // "How to use this program": the guide, then the keys
std::string hackersText();                // "What can i do about hackers?"
// "Magestorm Lingo": entries 1 to 19, entries 20 to 40 (each entry a line ended by "\r"), then
// the closing remark.
std::vector<std::string> lingoBoxes();
std::vector<std::string> aboutBoxes(); // credits, purpose, how to help, where to send errors
std::string noteText();                // "Note": what the program assumes about the game
std::string sequelText();              // "Magestorm 2?"
std::string nextVersionText();         // "Next Version"

} // namespace quillmark::info
