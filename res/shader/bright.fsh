precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_color;
  gl_FragColor = vec4(min(c.rgb * 1.5, vec3(1.0)), c.a);
}
