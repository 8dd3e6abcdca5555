// Names of the kit's procedures that other layers call by name.
#pragma once

#include <string_view>

namespace kit::name {
// Each constant views a string literal, so it stays valid for the whole run. Procedures are found
// by this text, so the spelling has to match the registered name, leading underscore included; a
// mismatch still compiles and shows only at run time.
inline constexpr std::string_view kDefineWindow = "_DEFINEWINDOW";
inline constexpr std::string_view kDefineTextBox = "_DEFINETEXTBOX";
inline constexpr std::string_view kDefineOwnerButton = "_DEFINEOWNERBUTTON";
inline constexpr std::string_view kDefineLabel = "_DEFINELABEL";
inline constexpr std::string_view kDefineEditBox = "_DEFINEEDITBOX";
inline constexpr std::string_view kDefineMainMenu = "_DEFINEMAINMENU";
inline constexpr std::string_view kDefineMenuPopup = "_DEFINEMENUPOPUP";
inline constexpr std::string_view kDefineMenuItem = "_DEFINEMENUITEM";
inline constexpr std::string_view kEndMenuPopup = "_ENDMENUPOPUP";
inline constexpr std::string_view kEndMenu = "_ENDMENU";
inline constexpr std::string_view kBeginMessageBar = "_BEGINMESSAGEBAR";
inline constexpr std::string_view kDefineItemMessage = "_DEFINEITEMMESSAGE";
inline constexpr std::string_view kEndMessageBar = "_ENDMESSAGEBAR";
inline constexpr std::string_view kEndWindow = "_ENDWINDOW";
inline constexpr std::string_view kActivateWindow = "_ACTIVATEWINDOW";
inline constexpr std::string_view kGetProperty = "GETPROPERTY";
inline constexpr std::string_view kSetProperty = "SETPROPERTY";
inline constexpr std::string_view kDoMethod = "DOMETHOD";
inline constexpr std::string_view kProcessMessages = "PROCESSMESSAGES";
inline constexpr std::string_view kMsgStop = "MSGSTOP";
inline constexpr std::string_view kReleaseHotKey = "RELEASEHOTKEY";
inline constexpr std::string_view kEraseFontDef = "_ERASEFONTDEF";
inline constexpr std::string_view kExitProcess = "EXITPROCESS";
inline constexpr std::string_view kGetExeFileName = "GETEXEFILENAME";
// A path "/opt/app/calc" gives "/opt/app", so a caller that appends a file name adds the slash
// itself; a bare "calc" gives "ca".
inline constexpr std::string_view kCFilePath = "CFILEPATH";
// Not the module's INIT procedure, which is registered separately as "INIT_KIT$".
inline constexpr std::string_view kInit = "INIT";
// Control actions run through this procedure, those of headless clicks included.
inline constexpr std::string_view kEvents = "EVENTS";
inline constexpr std::string_view kMsgKitError = "MSGKITERROR";
}  // namespace kit::name
