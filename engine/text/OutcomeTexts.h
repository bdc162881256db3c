#pragma once

#include <cstdint>
#include <string>

#include "engine/format/TRecoveryHeaderFault.h"
#include "platform/SplitLanguage.h"

namespace quarzel {

// The texts with which a front end reports how a run ended, the same in the window and the
// command-line tool.
const char* InvalidSplitSizeText(TSplitLanguage Language);
const char* SplitBreakText(TSplitLanguage Language);
const char* RestoreBreakText(TSplitLanguage Language);
const char* ChecksumMismatchText(TSplitLanguage Language);
// The mismatch text and, where the joined data were kept, the file that holds them.
std::string ChecksumMismatchReport(TSplitLanguage Language, const std::string& DataFile);
const char* ChecksumOkText(TSplitLanguage Language);
const char* AllFilesFoundText(TSplitLanguage Language);
const char* FilesNotFoundText(TSplitLanguage Language);
const char* FileExistsText(TSplitLanguage Language);
const char* ErrorCaption(TSplitLanguage Language);
// A part that is not there, where no medium is asked for.
std::string FileNotFoundText(TSplitLanguage Language, const std::string& PartName);
// Before the destination folder that is not there.
const char* DestDirMissingText(TSplitLanguage Language);
std::string NoDiskSpaceText(TSplitLanguage Language, const std::string& FileName,
                            std::int64_t Missing);
// Why a part file is damaged where its SHA-256 is not the manifest's.
const char* HashMismatchText(TSplitLanguage Language);
// Why a part file cannot hold its part: it is empty, or shorter than what frames its data.
const char* EmptyPartText(TSplitLanguage Language);
const char* ShortPartText(TSplitLanguage Language);
// Repair of the set at Path, which has no recovery parts.
std::string NoRecoveryPartsText(TSplitLanguage Language, const std::string& Path);
// Lost parts of a set of Positions parts and recovery parts against the RecoveryParts that
// could rebuild them.
std::string TooMuchLostText(TSplitLanguage Language, int Lost, int Positions, int RecoveryParts);
// Before "PARTS + RECOVERY PARTS" of a split whose code would need more positions than it has.
const char* TooManyPositionsText(TSplitLanguage Language);
// Where more cells of one row are bad than the RecoveryParts rebuild; the ranges follow.
std::string TooMuchLostInRowsText(TSplitLanguage Language, int RecoveryParts);
// Bytes First to Last of the part at Path, rebuilt or not to be rebuilt.
std::string RebuiltBytesText(TSplitLanguage Language, const std::string& Path, std::int64_t First,
                             std::int64_t Last);
std::string UnrebuildableBytesText(TSplitLanguage Language, const std::string& Path,
                                   std::int64_t First, std::int64_t Last);
// Why part 000 is damaged where its count byte is 0: the split that wrote it broke off.
const char* UnfinishedSplitText(TSplitLanguage Language);
// Before the path of a part rebuilt from the recovery parts.
const char* RebuiltPartText(TSplitLanguage Language);
// Rebuilt data that do not give the set's checksum or their manifest line replace nothing;
// the latter's text goes before the part's path.
const char* RebuiltSumMismatchText(TSplitLanguage Language);
std::string RebuiltHashMismatchText(TSplitLanguage Language);
// Why a recovery part's header cannot be used.
const char* RecoveryHeaderFaultText(TSplitLanguage Language, TRecoveryHeaderFault Fault);

}  // namespace quarzel
