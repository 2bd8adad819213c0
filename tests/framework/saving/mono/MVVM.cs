// The data-model record of save files (library "quorvel.MVVM.Runtime").
using System;

namespace quorvel.MVVM.Runtime {
public class DataModel {
    [Serializable]
    public struct MemberSave {
        public string guid;
        public object data;
        public MemberSave(string guid, object data) {
            this.guid = guid;
            this.data = data;
        }
    }
}
}
