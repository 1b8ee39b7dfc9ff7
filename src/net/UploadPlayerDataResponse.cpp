#include "net/UploadPlayerDataResponse.h"
