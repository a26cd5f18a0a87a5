/*
 * Gives the numbers that link the dialogs to their string table and tag their controls.
 */
#pragma once

// Hotvane's resource ids: the two dialogs, their controls and their strings.

namespace hotvane {

// These share the values 130 and 131 with the two title strings.
inline constexpr int IDD_ADD_SHORTCUT = 130;
inline constexpr int IDD_NEW_FOLDER = 131;

// Both dialogs use this id for their name field.
inline constexpr int IDC_NAME = 1000;
inline constexpr int IDC_FOLDERS = 1001;
inline constexpr int IDC_NEW_FOLDER = 1002;

// Each string id has its row in kStrings; a new one needs a row there too.
inline constexpr unsigned IDS_ENTER_FOLDER_NAME = 101;
inline constexpr unsigned IDS_ENTER_PAGE_NAME = 102;
inline constexpr unsigned IDS_CANNOT_ADD = 103;
inline constexpr unsigned IDS_CANNOT_CREATE_FOLDER = 104;

// The dialogs' own texts.
inline constexpr unsigned IDS_ADD_SHORTCUT_TITLE = 130;
inline constexpr unsigned IDS_NEW_FOLDER_TITLE = 131;
inline constexpr unsigned IDS_NAME_LABEL = 1100;
inline constexpr unsigned IDS_FOLDER_LABEL = 1101;
inline constexpr unsigned IDS_OK = 1102;
inline constexpr unsigned IDS_CANCEL = 1103;
inline constexpr unsigned IDS_NEW_FOLDER_BUTTON = 1104;
inline constexpr unsigned IDS_FOLDER_NAME_LABEL = 1105;

}  // namespace hotvane
