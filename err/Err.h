#pragma once
// The program's error model: error classes with dotted type names, the error category, the
// system errors of Windows codes and the throw functions for failed Windows calls.

#include "err/ArgumentsSet.h"
#include "err/CodeBasedError.h"
#include "err/Error.h"
#include "err/Error2.h"
#include "err/ErrCategory.h"
#include "err/GenericError.h"
#include "err/GenericErrorEx.h"
#include "err/MakeSystemError.h"
#include "err/SpecificSystemError.h"
#include "err/ThrowIf.h"
