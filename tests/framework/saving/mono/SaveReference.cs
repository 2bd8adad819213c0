// Reference program of the save tests and the save benchmark, run on Mono (assembly quorvel.Saving.Tests):
//   write <dir>                                  writes the sample saves to <dir>/<name>.save
//   dump <file>                                  prints the graph of a file as one line of text
//   rewrite <in> <out>                           reads a file and writes its graph again
//   bench <models> <members> <iterations> <file> times serialize and deserialize of a save of data models,
//                                                prints "serialize_ms=.. deserialize_ms=.. bytes=..", writes it
// Compiled with the dumper (Dumper.cs), against the three runtime libraries.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace quorvel.Saving.Tests {
using quorvel.Dumping;
using quorvel.Saving.Runtime;
using Entry = quorvel.Saving.Runtime.AdaptableSave.Entry;
using MemberSave = quorvel.MVVM.Runtime.DataModel.MemberSave;

// The storable class of the tests, field for field as the C++ tests declare it.
[Serializable]
public class Profile {
    public string name;
    public int level;
    public long score;
    public float volume;
    public double ratio;
    public bool tutorial;
    public engine.Vector3 spawn;
    public engine.Vector3Int cell;
    public engine.Quaternion facing;
    public List<int> unlocked;
    public List<string> tags;
}

// An older Profile: written under Profile's name, it lacks every field added since.
[Serializable]
public class ProfileV1 {
    public string name;
    public int level;
}

class OldProfileNames : SerializationBinder {
    public override void BindToName(Type type, out string assemblyName, out string typeName) {
        assemblyName = null;
        typeName = type == typeof(ProfileV1) ? "quorvel.Saving.Tests.Profile" : null;
    }
    public override Type BindToType(string assemblyName, string typeName) { return null; }
}

static class Samples {
    public const string ModelA = "6f1c2a9e-0b7d-4c1e-9a55-3f2d8e7b6a10";
    public const string ModelB = "7a2b3c4d-5e6f-4a70-8b91-a2b3c4d5e6f7";

    public static Profile MakeProfile() {
        var tags = new List<string>();
        tags.Add("fast");
        tags.Add("");
        return new Profile { name = "Zo\u00eb", level = 12, score = long.MaxValue, volume = 0.25f, ratio = -0.0,
                             tutorial = false, spawn = new engine.Vector3(-1, 0.5f, 8),
                             cell = new engine.Vector3Int(int.MinValue, 0, int.MaxValue),
                             facing = new engine.Quaternion(0, 0, 0, 1), unlocked = new List<int> { 3, 1, 4, 1, 5 },
                             tags = tags };
    }

    public static Entry[] Container() {
        return new Entry[] {
            new Entry("music", true),
            new Entry("coins", 250),
            new Entry("volume", 0.75f),
            new Entry("player", "Ada"),
            new Entry("nan", float.NaN),
            new Entry("negzero", -0.0f),
            new Entry("dmax", double.MaxValue),
            new Entry("dnan", double.NaN),
            new Entry("epsilon", double.Epsilon),
            new Entry("lmin", long.MinValue),
            new Entry("imin", int.MinValue),
            new Entry("text", "caf\u00e9 \u20ac \ud83d\ude80 \u4e2d\u6587 \"q\" \\ \t"),
            new Entry("empty", ""),
            new Entry("nothing", null),
            new Entry("spawn", new engine.Vector3(1, 2.5f, -3)),
            new Entry("facing", new engine.Quaternion(0, 0.7071068f, 0, 0.7071068f)),
            new Entry("cell", new engine.Vector3Int(4, 0, -2)),
            new Entry("levels", new List<int> { 1, 2, 3 }),
            new Entry("flags", new List<bool> { true, false, true, true, false }),
            new Entry("names", new List<string> { "a", "b" }),
            new Entry("nolist", new List<int>()),
        };
    }

    public static Entry[] ProfileSave() {
        return new Entry[] { new Entry("profile", MakeProfile()) };
    }

    public static Entry[] Models() {
        var names = new List<string>();
        names.Add("x");
        names.Add("yy");
        return new Entry[] {
            new Entry(ModelA,
                      new MemberSave[] {
                          new MemberSave("0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e6f", 7),
                          new MemberSave("1e5f6071-8b9c-4dae-9f10-2b3c4d5e6f70", 2.5),
                          new MemberSave("2f607182-9cad-4ebf-a021-3c4d5e6f7081", new List<int> { 1, 2 }),
                          new MemberSave("30718293-adbe-4fc0-b132-4d5e6f708192", "Ada"),
                          new MemberSave("41829304-becf-40d1-8243-5e6f70819203", true),
                          new MemberSave("5293a415-cfd0-41e2-9354-6f7081920314", 1L << 40),
                          new MemberSave("63a4b526-d0e1-42f3-a465-708192031425", 0.5f),
                          new MemberSave("74b5c637-e1f2-4304-b576-819203142536", new List<bool> { false, true }),
                          new MemberSave("85c6d748-f203-4415-c687-920314253647", names),
                          new MemberSave("96d7e859-0314-4526-d798-031425364758", null),
                      }),
            new Entry(ModelB, new MemberSave[0]),
        };
    }

    public static Entry[] Package() {
        return new Entry[] {
            new Entry("STATS", new Entry[] { new Entry("best", 12.5f), new Entry("runs", 7) }),
            new Entry("MODELS", Models()),
            new Entry("EMPTY", new Entry[0]),
        };
    }

    // References the way the runtime makes them: one list in two entries, a literal used as key and value,
    // null runs in an object array.
    public static Entry[] Shared() {
        var list = new List<int> { 5, 6 };
        var many = new object[303];
        many[0] = 1;
        many[302] = "z";
        return new Entry[] { new Entry("a", list), new Entry("b", list), new Entry("same", "same"),
                             new Entry("many", many), new Entry("strings", new string[] { "same", "q" }) };
    }

    public static Entry[] OldProfile() {
        return new Entry[] { new Entry("profile", new ProfileV1 { name = "Old", level = 3 }) };
    }

    public static string Guid(int a, int b) {
        return String.Format("{0:x8}-0000-4000-8000-{1:x12}", a, b);
    }

    // The benchmark's save: one entry per model, each a member-save array of mixed member states.
    public static Entry[] Bench(int models, int members) {
        var entries = new Entry[models];
        for (int m = 0; m < models; m++) {
            var saves = new MemberSave[members];
            for (int i = 0; i < members; i++) {
                object data;
                switch (i % 10) {
                case 0: data = m * 31 + i; break;
                case 1: data = i * 0.5f; break;
                case 2: data = m * 0.25; break;
                case 3: data = (m + i) % 2 == 0; break;
                case 4: data = "text-" + m + "-" + i; break;
                case 5: data = (long)m << 33; break;
                case 6: data = new List<int> { i, m, 7 }; break;
                case 7: data = new List<bool> { true, m % 2 == 0 }; break;
                case 8: data = new List<string> { "a" + i, "b" + m }; break;
                default: data = -m; break;
                }
                saves[i] = new MemberSave(Guid(m, i), data);
            }
            entries[m] = new Entry(Guid(m, 999999), saves);
        }
        return entries;
    }
}

static class Program {
    static void Write(string path, object graph, BinaryFormatter formatter) {
        using (var file = File.Create(path)) formatter.Serialize(file, graph);
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "write") {
                Write(Path.Combine(args[1], "container.save"), Samples.Container(), Formatter.Make());
                Write(Path.Combine(args[1], "models.save"), Samples.Models(), Formatter.Make());
                Write(Path.Combine(args[1], "package.save"), Samples.Package(), Formatter.Make());
                Write(Path.Combine(args[1], "shared.save"), Samples.Shared(), Formatter.Make());
                Write(Path.Combine(args[1], "profile.save"), Samples.ProfileSave(), Formatter.Make());
                var old = Formatter.Make();
                old.Binder = new OldProfileNames();
                Write(Path.Combine(args[1], "profile_v1.save"), Samples.OldProfile(), old);
                return 0;
            }
            if (args.Length == 2 && args[0] == "dump") {
                using (var file = File.OpenRead(args[1]))
                    Console.Out.Write(Dumper.Dump(Formatter.Make().Deserialize(file), false) + "\n");
                return 0;
            }
            if (args.Length == 3 && args[0] == "rewrite") {
                object graph;
                using (var file = File.OpenRead(args[1])) graph = Formatter.Make().Deserialize(file);
                Write(args[2], graph, Formatter.Make());
                return 0;
            }
            if (args.Length == 5 && args[0] == "bench") {
                Bench(int.Parse(args[1]), int.Parse(args[2]), int.Parse(args[3]), args[4]);
                return 0;
            }
            Console.Error.WriteLine("usage: write <dir> | dump <file> | rewrite <in> <out> | " +
                                    "bench <models> <members> <iterations> <file>");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().FullName + ": " + e.Message);
            return 1;
        }
    }

    static void Bench(int models, int members, int iterations, string path) {
        var graph = Samples.Bench(models, members);
        var formatter = Formatter.Make();
        byte[] bytes = null;
        for (int warm = 0; warm < 3; warm++) {
            var stream = new MemoryStream();
            formatter.Serialize(stream, graph);
            bytes = stream.ToArray();
            formatter.Deserialize(new MemoryStream(bytes));
        }
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < iterations; i++) {
            var stream = new MemoryStream();
            formatter.Serialize(stream, graph);
        }
        double serialize = clock.Elapsed.TotalMilliseconds / iterations;
        clock = Stopwatch.StartNew();
        for (int i = 0; i < iterations; i++)
            formatter.Deserialize(new MemoryStream(bytes));
        double deserialize = clock.Elapsed.TotalMilliseconds / iterations;
        File.WriteAllBytes(path, bytes);
        Console.Out.Write(String.Format(CultureInfo.InvariantCulture,
                                        "serialize_ms={0:F4} deserialize_ms={1:F4} bytes={2}\n", serialize,
                                        deserialize, bytes.Length));
    }
}
}
