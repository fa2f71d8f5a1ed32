/*
 * Supplies the wording of the main window's menus and items as compile-time constants, with no
 * logic of its own. An ampersand makes the letter after it the item's keyboard mnemonic in Qt, so
 * moving one changes which key picks the item. The captions are in two namespaces, the second for
 * added items. A constant's name does not always describe its text, so go by the string.
 */
#pragma once

#include <string_view>

// The captions of the main window's menu items.
namespace varnel::editor::messages {

namespace menu {

inline constexpr std::string_view File1 = "&File";
inline constexpr std::string_view OpenBinaryTextData1 = "&Open ROM File";
inline constexpr std::string_view LoadDataFile = "Load Text Block Data File";
inline constexpr std::string_view SaveTextFile1 = "&Save Text File";
inline constexpr std::string_view SaveTextFileAs1 = "Save Text File As...";  // ours
// The mnemonic is A because "&Save Text File" already takes S; with one letter on both, Qt would
// step between the two items instead of running one.
inline constexpr std::string_view SaveRomFile1 = "S&ave Rom File";
inline constexpr std::string_view Exit1 = "E&xit";
inline constexpr std::string_view Edit1 = "&Edit";
inline constexpr std::string_view Insert1 = "&Insert Text File into ROM";
inline constexpr std::string_view InsertTranslation1 = "Insert Translation...";
inline constexpr std::string_view PATCHRomFile1 = "PATCH Rom File";
inline constexpr std::string_view LoadTableFile1 = "Load &Table File";
inline constexpr std::string_view InsertCOMPRESSIONintoROM1 = "Insert &COMPRESSION into ROM";
inline constexpr std::string_view View1 = "&View";
inline constexpr std::string_view DisplayTextEditor1 = "Display &Text Editor";
// Of the captions that begin with "Display", this one takes D; the others mark T or x, or no
// letter.
inline constexpr std::string_view DTT = "&Display Translated Text";
inline constexpr std::string_view ViewHexData1 = "Display He&x Data";
inline constexpr std::string_view DisplayKanaTextDump1 = "Display Kana Text Dump";
inline constexpr std::string_view DecompresstoFiles1 = "Display Block Decompression Offsets";
inline constexpr std::string_view HideCodes = "&Hide Control Codes";
inline constexpr std::string_view UseVWFRoutine1 = "&Use VWF Routine";
inline constexpr std::string_view Program1 = "&Program";
inline constexpr std::string_view DumpMemory1 = "Du&mp DECOMPRESSED BINARY Data";
// N keeps this apart from the M of the memory dump and the V of the kana view.
inline constexpr std::string_view DumpKanatoafile1 = "Dump Ka&na to a file";
inline constexpr std::string_view ViewKanaDump1 = "&View Kana Dump";
inline constexpr std::string_view TextboxColor1 = "Textbox Color...";
inline constexpr std::string_view Blue1 = "Blue";
inline constexpr std::string_view Green1 = "Green";
inline constexpr std::string_view Red1 = "Red";
inline constexpr std::string_view Gradient1 = "Gradient";
inline constexpr std::string_view Solid1 = "Solid";
inline constexpr std::string_view TEOnTop = "Text Editor Stay on top";
inline constexpr std::string_view Window1 = "&Window";
inline constexpr std::string_view DefaultWindowSize1 = "Default Window Size";
inline constexpr std::string_view Zoominx21 = "Zoom in x 2";
}  // namespace menu

namespace workflow {

// Our items, placed so that no item of the editor's own changes its place or neighbours.
inline constexpr std::string_view ExportPreview1 = "Export Preview...";
inline constexpr std::string_view CopyPreview1 = "Copy Preview";
inline constexpr std::string_view ReopenLastSession1 = "Reopen Last Session";
inline constexpr std::string_view RecentFiles1 = "Recent Files";
inline constexpr std::string_view NoRecentFiles = "(none)";
inline constexpr std::string_view ClearRecentFiles1 = "Clear Recent Files";
// T is free beside File, Edit, View, Program and Window, which use F, E, V, P and W.
inline constexpr std::string_view Tools1 = "&Tools";
inline constexpr std::string_view CheckScript1 = "Check Script...";
}  // namespace workflow

}  // namespace varnel::editor::messages
