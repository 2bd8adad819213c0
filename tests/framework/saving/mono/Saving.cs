// The save-file entry and the three surrogates (library "quorvel.Saving.Runtime").
using System;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

namespace quorvel.Saving.Runtime {
[Serializable]
public abstract class AdaptableSave {
    [Serializable]
    public struct Entry {
        public string key;
        public object value;
        public Entry(string key, object value) {
            this.key = key;
            this.value = value;
        }
    }
}

public class Vector3Surrogate : ISerializationSurrogate {
    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context) {
        var v = (engine.Vector3)obj;
        info.AddValue("x", v.x);
        info.AddValue("y", v.y);
        info.AddValue("z", v.z);
    }
    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                ISurrogateSelector selector) {
        return new engine.Vector3(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z"));
    }
}

public class Vector3IntSurrogate : ISerializationSurrogate {
    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context) {
        var v = (engine.Vector3Int)obj;
        info.AddValue("x", v.x);
        info.AddValue("y", v.y);
        info.AddValue("z", v.z);
    }
    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                ISurrogateSelector selector) {
        return new engine.Vector3Int(info.GetInt32("x"), info.GetInt32("y"), info.GetInt32("z"));
    }
}

public class QuaternionSurrogate : ISerializationSurrogate {
    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context) {
        var q = (engine.Quaternion)obj;
        info.AddValue("x", q.x);
        info.AddValue("y", q.y);
        info.AddValue("z", q.z);
        info.AddValue("w", q.w);
    }
    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                ISurrogateSelector selector) {
        return new engine.Quaternion(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z"),
                                     info.GetSingle("w"));
    }
}

public static class Formatter {
    // The reference serializer: the binary formatter with the three surrogates for every context.
    public static BinaryFormatter Make() {
        var selector = new SurrogateSelector();
        var all = new StreamingContext(StreamingContextStates.All);
        selector.AddSurrogate(typeof(engine.Vector3), all, new Vector3Surrogate());
        selector.AddSurrogate(typeof(engine.Vector3Int), all, new Vector3IntSurrogate());
        selector.AddSurrogate(typeof(engine.Quaternion), all, new QuaternionSurrogate());
        return new BinaryFormatter(selector, all);
    }
}
}
