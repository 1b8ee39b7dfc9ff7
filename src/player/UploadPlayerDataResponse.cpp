#include "player/UploadPlayerDataResponse.h"
