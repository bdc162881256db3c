#pragma once

namespace quarzel {

// Why the header in front of a recovery part's code cannot be trusted.
enum class TRecoveryHeaderFault { None, NotRecoveryPart, UnknownVersion, Checksum, Inconsistent };

}  // namespace quarzel
