#pragma once

#include <QString>
#include <initializer_list>

// The first of the families that is installed, by its own name; empty where none is. A font
// asked for by an installed name is found directly and shares its face with every other font
// of that name, where a missing name goes through the font matcher's substitution each time.
QString FirstInstalledFamily(std::initializer_list<const char*> families);
