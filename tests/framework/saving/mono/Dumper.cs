// The text that the reference programs' `dump` prints for a graph: values by kind and bits (i32:5,
// f32:3F400000, "text", Dict{...}, List[...], Type{field=...}), objects reached twice marked #n=... then @n,
// composites numbered in depth-first order. The C++ tests print the same text for their graphs.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;

namespace quorvel.Dumping {
public class Dumper {
    readonly bool valueTypeIdentity;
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

    Dumper(bool valueTypeIdentity) { this.valueTypeIdentity = valueTypeIdentity; }

    // `valueTypeIdentity`: whether a boxed struct reached twice is marked like an object (#n=, @n); the save
    // tests print it in full each time.
    public static string Dump(object root, bool valueTypeIdentity) {
        var dumper = new Dumper(valueTypeIdentity);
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
        if (!inline && (valueTypeIdentity || !o.GetType().IsValueType)) {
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
