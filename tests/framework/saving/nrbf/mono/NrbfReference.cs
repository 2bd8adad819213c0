// Reference reader and writer for the NRBF tests, run on Mono (tests only).
//   write <dir>         writes every sample graph to <dir>/<name>.bin
//   dump <file>         reads a file and prints its graph as one line of text
//   rewrite <in> <out>  reads a file and writes its graph again
// The dump names values by kind and bits (i32:5, f32:3F400000, "text", Dict{...}, List[...], Type{field=...})
// and marks objects reached twice as #n=... then @n, numbering composites in depth-first order.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace engine {
// Stand-ins for the engine's math types: not serializable themselves, written through surrogates.
public struct Vector3 {
    public float x, y, z;
    public Vector3(float x, float y, float z) {
        this.x = x;
        this.y = y;
        this.z = z;
    }
}
public struct Vector3Int {
    public int x, y, z;
    public Vector3Int(int x, int y, int z) {
        this.x = x;
        this.y = y;
        this.z = z;
    }
}
public struct Quaternion {
    public float x, y, z, w;
    public Quaternion(float x, float y, float z, float w) {
        this.x = x;
        this.y = y;
        this.z = z;
        this.w = w;
    }
}
}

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

class Vector3Surrogate : ISerializationSurrogate {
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
class Vector3IntSurrogate : ISerializationSurrogate {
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
class QuaternionSurrogate : ISerializationSurrogate {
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
}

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

namespace quorvel.Tests {
[Serializable]
public class Record {
    public string name;
    public int level;
    public float[] values;
    public Record child;
}
[Serializable]
public class Node {
    public string name;
    public Node next;
    public object payload;
}
[Serializable]
public struct Pair {
    public int a;
    public engine.Vector3 v;
}
[Serializable]
public class Holder {
    public Pair pair;
    public Pair[] pairs;
    public object boxed;
}
}

namespace quorvel.Tests.Reference {
using quorvel.Saving.Runtime;
using quorvel.MVVM.Runtime;
using quorvel.Tests;
using Entry = quorvel.Saving.Runtime.AdaptableSave.Entry;
using MemberSave = quorvel.MVVM.Runtime.DataModel.MemberSave;

static class Program {
    static BinaryFormatter Formatter() {
        var selector = new SurrogateSelector();
        var all = new StreamingContext(StreamingContextStates.All);
        selector.AddSurrogate(typeof(engine.Vector3), all, new Vector3Surrogate());
        selector.AddSurrogate(typeof(engine.Vector3Int), all, new Vector3IntSurrogate());
        selector.AddSurrogate(typeof(engine.Quaternion), all, new QuaternionSurrogate());
        return new BinaryFormatter(selector, all);
    }

    static object[] Nulls(int count) { return new object[count]; }

    static Dictionary<string, object> SampleDictionary() {
        var nested = new Dictionary<string, object>();
        nested["depth"] = 2;
        nested["label"] = "inner";
        var d = new Dictionary<string, object>();
        d["count"] = 42;
        d["ratio"] = 0.25;
        d["name"] = "wheel";
        d["enabled"] = true;
        d["levels"] = new int[] { 1, 2, 3 };
        d["scores"] = new List<int> { 10, 20, 30, 40, 50 };
        d["tags"] = new List<string> { "fast", null, "red" };
        d["nothing"] = null;
        d["nested"] = nested;
        d["record"] = new Record { name = "root", level = 1, values = new float[] { 0.5f, -1f },
                                   child = new Record { name = "leaf", level = 2 } };
        d["speed"] = 12.5f;
        d["big"] = 1L << 40;
        return d;
    }

    static Entry[] Container() {
        return new Entry[] {
            new Entry("music", true),
            new Entry("coins", 250),
            new Entry("volume", 0.75f),
            new Entry("player", "Ada"),
            new Entry("spawn", new engine.Vector3(1, 2.5f, -3)),
            new Entry("facing", new engine.Quaternion(0, 0.7071068f, 0, 0.7071068f)),
            new Entry("cell", new engine.Vector3Int(4, 0, -2)),
        };
    }

    static Entry[] DataModels() {
        return new Entry[] {
            new Entry("6f1c2a9e-0b7d-4c1e-9a55-3f2d8e7b6a10",
                      new MemberSave[] {
                          new MemberSave("0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e6f", 3),
                          new MemberSave("1e5f6071-8b9c-4dae-9f10-2b3c4d5e6f70", "Ada"),
                          new MemberSave("2f607182-9cad-4ebf-a021-3c4d5e6f7081", new List<int> { 1, 2, 3 }),
                          new MemberSave("30718293-adbe-4fc0-b132-4d5e6f708192", 0.5f),
                      }),
            new Entry("7a2b3c4d-5e6f-4a70-8b91-a2b3c4d5e6f7", new MemberSave[0]),
        };
    }

    static Entry[] Package() {
        return new Entry[] {
            new Entry("STATS", new Entry[] { new Entry("best", 12.5f), new Entry("runs", 7) }),
            new Entry("MODELS", DataModels()),
            new Entry("EMPTY", new Entry[0]),
        };
    }

    static object Shared() {
        var a = new Node { name = "a" };
        var b = new Node { name = "b", next = a };
        a.next = b;
        string shared = "shared";
        var numbers = new int[] { 5, 6 };
        object boxed = new Pair { a = 9, v = new engine.Vector3(1, 1, 1) };
        a.payload = numbers;
        b.payload = boxed;
        var self = new Node { name = "self" };
        self.next = self;
        self.payload = shared;
        return new object[] { a, b, shared, shared, numbers, boxed, boxed, new Node[] { b, a, self }, self };
    }

    static object NullRuns() {
        var runs = new List<object> { 1, null, 2, null, null, 3 };
        runs.AddRange(Nulls(255));
        runs.Add(4);
        runs.AddRange(Nulls(256));
        runs.Add(5);
        runs.AddRange(Nulls(300));
        return new object[] { runs.ToArray(), new string[] { null, null, "x", null },
                              new Node[] { null, new Node { name = "n" }, null, null }, Nulls(0) };
    }

    static object Lists() {
        return new object[] {
            new List<int>(),
            new List<int>(),
            new List<int> { 1, 2, 3, 4, 5 },
            new List<string> { "a", null, "b" },
            new List<bool> { true, false },
            new List<string>(),
            new List<float>(),
            new List<int>(new int[] { 7, 8, 9 }),
        };
    }

    static object Primitives() {
        return new object[] {
            true,
            false,
            (byte)255,
            (sbyte)-128,
            'A',
            '\u00e9',
            '\u20ac',
            (short)-32768,
            (ushort)65535,
            int.MinValue,
            7,
            uint.MaxValue,
            long.MinValue,
            ulong.MaxValue,
            1.5f,
            float.NaN,
            -0.0f,
            0.1,
            double.NaN,
            -0.0,
            double.PositiveInfinity,
            12.50m,
            -0.001m,
            TimeSpan.FromMilliseconds(1500),
            new DateTime(2024, 2, 29, 12, 0, 0, DateTimeKind.Utc),
            new DateTime(2000, 1, 1),
            "",
            "caf\u00e9 \u20ac \"q\"",
            null,
        };
    }

    static object Arrays() {
        return new object[] {
            new bool[] { true, false },
            new byte[] { 0, 255 },
            new char[] { 'a', '\u00e9', '\u20ac' },
            new decimal[] { 1.5m, -2m },
            new double[] { 0.5, double.NaN },
            new short[] { -1, 2 },
            new int[] { -1, 0, 1 },
            new long[] { long.MaxValue },
            new sbyte[] { -5 },
            new float[] { 0.25f },
            new TimeSpan[] { TimeSpan.FromSeconds(1) },
            new DateTime[] { new DateTime(1999, 12, 31) },
            new ushort[] { 7 },
            new uint[] { 8 },
            new ulong[] { 9 },
            new string[] { "a", null, "b", "a" },
            new object[] { 1, "x", null, 2.5 },
            new int[0],
            new int[][] { new int[] { 1, 2 }, null, new int[0] },
        };
    }

    static object Structs() {
        var pair = new Pair { a = 1, v = new engine.Vector3(0.5f, 0, 0) };
        return new Holder { pair = pair, pairs = new Pair[] { pair, new Pair { a = 2 } }, boxed = pair };
    }

    static readonly string[] Names = { "primitives", "arrays",    "dictionary", "empty_dictionary",
                                       "container",  "datamodel", "package",    "shared",
                                       "nulls",      "lists",     "structs",    "string" };

    static object Sample(string name) {
        switch (name) {
        case "primitives":
            return Primitives();
        case "arrays":
            return Arrays();
        case "dictionary":
            return SampleDictionary();
        case "empty_dictionary":
            return new Dictionary<string, object>();
        case "container":
            return Container();
        case "datamodel":
            return DataModels();
        case "package":
            return Package();
        case "shared":
            return Shared();
        case "nulls":
            return NullRuns();
        case "lists":
            return Lists();
        case "structs":
            return Structs();
        case "string":
            return "hello";
        }
        throw new ArgumentException(name);
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "write") {
                foreach (var name in Names)
                    using (var file = File.Create(Path.Combine(args[1], name + ".bin"))) Formatter()
                        .Serialize(file, Sample(name));
                return 0;
            }
            if (args.Length == 2 && args[0] == "dump") {
                using (var file = File.OpenRead(args[1]))
                    Console.Out.Write(Dumper.Dump(Formatter().Deserialize(file)) + "\n");
                return 0;
            }
            if (args.Length == 3 && args[0] == "rewrite") {
                object graph;
                using (var file = File.OpenRead(args[1])) graph = Formatter().Deserialize(file);
                using (var file = File.Create(args[2])) Formatter().Serialize(file, graph);
                return 0;
            }
            Console.Error.WriteLine("usage: write <dir> | dump <file> | rewrite <in> <out>");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().FullName + ": " + e.Message);
            return 1;
        }
    }
}

class Dumper {
    readonly Dictionary<object, int[]> seen =
        new Dictionary<object, int[]>(new Identity()); // number, references
    readonly HashSet<object> printed = new HashSet<object>(new Identity());
    readonly StringBuilder text = new StringBuilder();

    class Identity : IEqualityComparer<object> {
        public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
        public int GetHashCode(object o) {
            return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o);
        }
    }

    public static string Dump(object root) {
        var dumper = new Dumper();
        dumper.Count(root, false);
        dumper.Print(root, false);
        return dumper.text.ToString();
    }

    static bool IsComposite(object o) {
        return o != null && !(o is string) && !o.GetType().IsPrimitive && !(o is decimal) &&
               !(o is DateTime) && !(o is TimeSpan);
    }

    static bool IsList(object o) {
        return o.GetType().IsGenericType && o.GetType().GetGenericTypeDefinition() == typeof(List<>);
    }

    // Children with whether each is an inline value (a struct in a struct-typed slot: a fresh copy on
    // every read, so without identity).
    static IEnumerable<KeyValuePair<object, bool>> Children(object o) {
        var dictionary = o as Dictionary<string, object>;
        if (dictionary != null) {
            foreach (var pair in dictionary)
                yield return new KeyValuePair<object, bool>(pair.Value, false);
            yield break;
        }
        if (o is Array || IsList(o)) {
            var type = o is Array ? o.GetType().GetElementType() : o.GetType().GetGenericArguments()[0];
            foreach (var item in (IEnumerable)o)
                yield return new KeyValuePair<object, bool>(item, type.IsValueType);
            yield break;
        }
        foreach (var field in Fields(o))
            yield return new KeyValuePair<object, bool>(field.GetValue(o), field.FieldType.IsValueType);
    }

    static FieldInfo[] Fields(object o) {
        return o.GetType().GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
    }

    void Count(object o, bool inline) {
        if (!IsComposite(o))
            return;
        if (!inline) {
            int[] entry;
            if (seen.TryGetValue(o, out entry)) {
                entry[1]++;
                return;
            }
            seen[o] = new int[] { seen.Count + 1, 1 };
        }
        foreach (var child in Children(o))
            Count(child.Key, child.Value);
    }

    void Print(object o, bool inline) {
        if (o == null) {
            text.Append("null");
            return;
        }
        if (o is string) {
            Quote((string)o);
            return;
        }
        if (!IsComposite(o)) {
            text.Append(Scalar(o));
            return;
        }
        if (!inline) {
            var entry = seen[o];
            if (printed.Contains(o)) {
                text.Append("@" + entry[0]);
                return;
            }
            printed.Add(o);
            if (entry[1] > 1)
                text.Append("#" + entry[0] + "=");
        }
        var dictionary = o as Dictionary<string, object>;
        if (dictionary != null)
            text.Append("Dict{");
        else if (o is Array)
            text.Append("[");
        else if (IsList(o))
            text.Append("List[");
        else
            text.Append(o.GetType().FullName + "{");
        var fields = dictionary == null && !(o is Array) && !IsList(o) ? Fields(o) : null;
        var keys = dictionary != null ? new List<string>(dictionary.Keys) : null;
        int i = 0;
        foreach (var child in Children(o)) {
            if (i > 0)
                text.Append(", ");
            if (keys != null) {
                Quote(keys[i]);
                text.Append(": ");
            }
            if (fields != null)
                text.Append(fields[i].Name + "=");
            Print(child.Key, child.Value);
            i++;
        }
        text.Append(dictionary != null || fields != null ? "}" : "]");
    }

    void Quote(string s) {
        text.Append('"');
        foreach (char c in s) {
            if (c == '"' || c == '\\')
                text.Append('\\').Append(c);
            else if (c < 0x20 || c > 0x7e)
                text.Append("\\u" + ((int)c).ToString("X4"));
            else
                text.Append(c);
        }
        text.Append('"');
    }

    static string Scalar(object o) {
        var inv = CultureInfo.InvariantCulture;
        if (o is bool)
            return (bool)o ? "true" : "false";
        if (o is byte)
            return "u8:" + ((byte)o).ToString(inv);
        if (o is sbyte)
            return "i8:" + ((sbyte)o).ToString(inv);
        if (o is char)
            return "char:" + ((int)(char)o).ToString("X4");
        if (o is short)
            return "i16:" + ((short)o).ToString(inv);
        if (o is ushort)
            return "u16:" + ((ushort)o).ToString(inv);
        if (o is int)
            return "i32:" + ((int)o).ToString(inv);
        if (o is uint)
            return "u32:" + ((uint)o).ToString(inv);
        if (o is long)
            return "i64:" + ((long)o).ToString(inv);
        if (o is ulong)
            return "u64:" + ((ulong)o).ToString(inv);
        if (o is float)
            return "f32:" + BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0).ToString("X8");
        if (o is double)
            return "f64:" + BitConverter.DoubleToInt64Bits((double)o).ToString("X16");
        if (o is decimal)
            return "dec:" + ((decimal)o).ToString(inv);
        if (o is TimeSpan)
            return "ts:" + ((TimeSpan)o).Ticks.ToString(inv);
        if (o is DateTime) {
            var d = (DateTime)o;
            return "dt:" + ((ulong)d.Ticks | ((ulong)d.Kind << 62)).ToString(inv);
        }
        return "?" + o.GetType().FullName;
    }
}
}
