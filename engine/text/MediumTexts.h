#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MediumEject.h"
#include "platform/SplitLanguage.h"
#include "platform/TMedium.h"
#include "platform/TMediumPrompt.h"

namespace quarzel {

// The texts of the questions and news on media, the same in the window and the tool.

// "LABEL in MOUNTPOINT, N MB frei": a medium as a choice or as found.
std::string MediumText(TSplitLanguage Language, const TMedium& Medium);
std::string MediumFoundText(TSplitLanguage Language, const TMedium& Medium);
// After OK, where no medium came that the run has not written yet.
const char* NoNewMediumText(TSplitLanguage Language);
// Where the destination was a medium's mount point when the run began and is a plain folder
// of another file system now.
std::string MediumGoneText(TSplitLanguage Language, const std::string& DestDir,
                           const std::string& MountPoint);
// Where Medium, chosen for the file at Path, was taken out (or another put in its place)
// before the file was written.
std::string MediumLeftText(TSplitLanguage Language, const TMedium& Medium, const std::string& Path);
// Where the medium of part No (counted from 0) is still the only one there.
std::string SameMediumText(TSplitLanguage Language, int No, const TMedium& Medium);
// Before the list to choose from: New where the media came during the run.
const char* ChooseMediumText(TSplitLanguage Language, bool New);
const char* MediumCaption(TSplitLanguage Language);
// The question for the medium of part No of Total, to hold FileName; a restore's asks for the
// disk by its number.
std::string InsertDiskText(TSplitLanguage Language, int No, int Total, const std::string& FileName,
                           bool Restore);
// The caption of that question where it stands alone; a restore's has none in English.
const char* ConfirmationCaption(TSplitLanguage Language, bool Restore);
// Before the folder on a medium that could not be made.
const char* FolderNotCreatedText(TSplitLanguage Language);
// File Path of Bytes does not fit a FAT32 file system.
std::string Fat32LimitText(TSplitLanguage Language, const std::string& Path, std::int64_t Bytes);
// What an eject of Medium did, and where it failed, what the user can do.
std::string EjectOutcomeText(TSplitLanguage Language, const TMedium& Medium,
                             const TEjectOutcome& Outcome);
// Where a file of the set goes, on the medium present.
std::string PartPlacedText(TSplitLanguage Language, const std::string& Path);
// For the question for a medium that a split follows: Name, the file that goes onto the
// medium put in, and where, in the folder Below its root ("" for the root itself).
std::string NextMediumPlaceText(TSplitLanguage Language, const std::string& Name,
                                const std::string& Below);
// Why a part is asked for again: what each of Media holds of the set BaseName (its files'
// names in Held, by medium), or that no medium is in.
std::string MediaHoldText(TSplitLanguage Language, const std::vector<TMedium>& Media,
                          const std::vector<std::vector<std::string>>& Held,
                          const std::string& BaseName);
// Where a restore found a part, on a medium other than the set's folder.
// The parts a restore still lacks, numbered as the question for a medium counts them, of
// Count.
std::string StillMissingText(TSplitLanguage Language, const std::vector<int>& Missing, int Count);
// A file of a part's name that is of another set and is not read.
std::string ForeignPartText(TSplitLanguage Language, const std::string& Path);
std::string PartFoundText(TSplitLanguage Language, const std::string& Path);
// Whether the file found at Path, away from the set's folder and vouched for by nothing, is to
// be read as part No (counted from 0).
std::string FoundPartQuestion(TSplitLanguage Language, int No, const std::string& Path);

}  // namespace quarzel
