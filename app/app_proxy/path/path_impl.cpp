/*
 * Passes each folder query straight to AppPath at call time and keeps no copy of the answer.
 */
#include "app_proxy/path/path_impl.h"

#include "app_proxy/app_path.h"

QString PathImpl::getLocalPath() const { return AppPath::getRestoreDir(); }

QString PathImpl::getAssetPath() const { return AppPath::getAssetsDir(); }

QString PathImpl::getUnzipPath() const { return AppPath::getUnzipDir(); }
