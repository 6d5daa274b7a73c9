#include "component/parlex_module.h"

#include "component/cls_parlex.h"

namespace parlex {

ParlexModule& module() {
    static ParlexModule data;
    return data;
}

void SetOwnerObject(ClsParlex* object) {
    ClsParlex* old = module().OwnerObject;
    if (object) object->AddRef();
    module().OwnerObject = object;
    // Last: dropping the old reference may end that object.
    if (old) old->Release();
}

void SetPlaybackWindowFunction(PlaybackWindowFunction function) {
    module().showPlaybackWindow = function;
}

com::HResult RaiseActiveteDocument(int16_t& Index) {
    ClsParlex* owner = module().OwnerObject;
    if (!owner) return com::kFail;
    // The handler may drop the owner; keep it alive until the call is back.
    owner->AddRef();
    QVariant result;
    const com::HResult hr = owner->Put_ActiveteDocumentEvent(&Index, &result);
    owner->Release();
    return hr;
}

}  // namespace parlex
