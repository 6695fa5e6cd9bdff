// The examples the page offers, bundled into the page so that they need no request.
import order from "../examples/order.schema.json";
import person from "../../examples/person.schema.json";
import syntaxError from "../examples/syntax-error.schema.json";
import typeArray from "../examples/type-array.schema.json";

export const examples = [
  { label: "Order", file: "order.schema.json", text: order },
  { label: "Person", file: "person.schema.json", text: person },
  { label: "Syntax error", file: "syntax-error.schema.json", text: syntaxError },
  { label: "Type array", file: "type-array.schema.json", text: typeArray },
];
